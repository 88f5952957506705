#pragma once

// The cleared maze flashes white three times before the next level.
void PlayLevelEnd();
