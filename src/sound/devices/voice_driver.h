#pragma once

// The general edition's voices on the device the sound start-up chose.

// Installs the exit procedure that silences the device when the program ends while it sounds, and frees what
// the device needed.
void InstallSoundExitHandler();
