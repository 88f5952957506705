"""The web edition in headless Chromium against the native programs on the same choices.

    python3 tests/web/web_test.py --page DIR --zuba PATH --zubatandy PATH [unittest's options]

DIR is the folder of the built page (index.html and the programs beside it); PATH the native programs, whose
data files are in the `data` folder beside them. Every run of the page has a browser, and so a profile and an
IndexedDB, of its own; every native run a fresh game directory with a copy of the data files.
"""

import argparse
import base64
import dataclasses
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

# No __pycache__ beside the tests in the source tree.
sys.dont_write_bytecode = True

from browser import Browser, find_chromium  # noqa: E402
from page_server import PageServer  # noqa: E402
import png_file  # noqa: E402

# The names of the outputs a run keeps: on the page, and as files of the native program.
PICTURE = 'picture.png'
WAV = 'sound.wav'
TRACE = 'trace.jsonl'
SCORES = 'SCORES.DAT'

# How long a run on the fast clock may take, on the page or natively, before it counts as stuck.
RUN_TIMEOUT = 300
# How long the page on the real clock may take to show what a test waits for.
REAL_TIME_TIMEOUT = 30

EXIT_LINE = re.compile(r'zuba exit (-?\d+)')
WAV_HEADER = 44
WAV_FRAME = 4
SAMPLES_PER_MS = 48


@dataclasses.dataclass(frozen=True)
class Programs:
    zuba: str
    zubatandy: str
    page: str
    chromium: str

    def path(self, program):
        return self.zuba if program == 'zuba' else self.zubatandy

    def data(self):
        return os.path.join(os.path.dirname(os.path.abspath(self.zuba)), 'data')


@dataclasses.dataclass(frozen=True)
class Run:
    """One run of the game: the page's address and the native program's command line give the same choices."""
    program: str = 'zuba'
    # The host options, as the settings file names them: ('machine', 'cga'), ('quit-after', '3000')...
    choices: tuple = ()
    switches: tuple = ()
    # The emulated millisecond of a picture to keep.
    picture_at: int | None = None
    trace: bool = False
    wav: bool = False

    def address(self):
        query = [('program', self.program)] if self.program != 'zuba' else []
        query += list(self.choices)
        if self.switches:
            query.append(('switches', ' '.join(self.switches)))
        if self.picture_at is not None:
            query.append(('screenshot', '%d:%s' % (self.picture_at, PICTURE)))
        if self.wav:
            query.append(('wav', WAV))
        address = 'index.html?' + urllib.parse.urlencode(query, quote_via=urllib.parse.quote, safe='@:/,')
        return address + ('&trace' if self.trace else '')

    def arguments(self, outputs):
        """The native program's arguments, which write what the run keeps into the folder `outputs`."""
        arguments = ['--%s=%s' % choice for choice in self.choices] + list(self.switches)
        if self.picture_at is not None:
            arguments.append('--screenshot=%d:%s' % (self.picture_at, os.path.join(outputs, PICTURE)))
        if self.wav:
            arguments.append('--wav=' + os.path.join(outputs, WAV))
        if self.trace:
            arguments.append('--trace=' + os.path.join(outputs, TRACE))
        return arguments


def fast(keys=None, quit_after=3000, **choices):
    """The host options of a run on the fast clock that ends the orderly way at `quit_after`."""
    named = [('clock', 'fast'), ('quit-after', str(quit_after))]
    if keys:
        named.append(('keys', keys))
    return tuple(named) + tuple(choices.items())


# ENTER on the title, then a Z every second: the player goes its own way until the ghosts have caught it three
# times, the Zs are the initials of a new high score, and the quit ends the program on the title.
WHOLE_GAME = fast(keys='@500 ENTER ' + ' '.join('@%d Z' % ms for ms in range(1000, 150001, 1000)),
                  quit_after=170000)


def short_game(**choices):
    """A game with a few turns, long enough for the start tune and the first dots."""
    return fast(keys='@500 ENTER @6500 RIGHT @7500 LEFT @9000 UP', quit_after=11000, **choices)


# A run that ends at once.
AT_ONCE = fast(quit_after=0)


@dataclasses.dataclass
class Result:
    """What a run showed and kept: the console's lines, the host's messages, the exit code, the trace's lines, the
    WAV file and the kept picture (the bytes of a PNG file)."""
    lines: list
    errors: list
    code: int
    trace: list
    wav: bytes | None = None
    picture: bytes | None = None


def read_or_none(path):
    try:
        with open(path, 'rb') as file:
            return file.read()
    except FileNotFoundError:
        return None


class NativeGame:
    """A game directory for the native programs, with a fresh copy of the data files and no user settings."""

    def __init__(self, programs):
        self._programs = programs
        self._scratch = tempfile.mkdtemp(prefix='zuba-native-')
        self.folder = os.path.join(self._scratch, 'game')
        shutil.copytree(programs.data(), self.folder)
        self._config = os.path.join(self._scratch, 'config')
        os.mkdir(self._config)

    def write(self, name, data):
        with open(os.path.join(self.folder, name), 'wb') as file:
            file.write(data)

    def read(self, name):
        return read_or_none(os.path.join(self.folder, name))

    def run(self, run):
        outputs = tempfile.mkdtemp(dir=self._scratch)
        command = [self._programs.path(run.program), '--video=none', '--dir=' + self.folder, *run.arguments(outputs)]
        done = subprocess.run(command, capture_output=True, timeout=RUN_TIMEOUT,
                              env={**os.environ, 'XDG_CONFIG_HOME': self._config})
        trace = read_or_none(os.path.join(outputs, TRACE))
        return Result(lines=console_lines(done.stdout.decode('cp437')),
                      errors=done.stderr.decode().splitlines(), code=done.returncode,
                      trace=trace.decode().splitlines() if trace is not None else [],
                      wav=read_or_none(os.path.join(outputs, WAV)),
                      picture=read_or_none(os.path.join(outputs, PICTURE)))

    def close(self):
        shutil.rmtree(self._scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def console_lines(text):
    """The lines of a DOS console's text, each ended by CR LF; a last line without its end is a line too."""
    lines = text.split('\r\n')
    return lines[:-1] if lines[-1] == '' else lines


def is_trace_line(text):
    return text.startswith('{"ms":')


def png_of(data_url):
    prefix = 'data:image/png;base64,'
    if not data_url or not data_url.startswith(prefix):
        raise AssertionError('not a PNG picture: %r' % (data_url or '')[:40])
    return base64.b64decode(data_url[len(prefix):])


class PageGame:
    """The web page in a browser of its own, and so with an IndexedDB of its own."""

    def __init__(self, programs, server):
        self._server = server
        self.browser = Browser(programs.chromium)

    def open(self, run):
        self.browser.navigate(self._server.url(run.address()))

    def end(self):
        """Waits for the end of the run and answers its exit code."""
        _, line = self.browser.wait_for_console(
            lambda kind, text: kind == 'log' and EXIT_LINE.fullmatch(text), RUN_TIMEOUT, 'the end of the run')
        return int(EXIT_LINE.fullmatch(line).group(1))

    def run(self, run):
        self.open(run)
        code = self.end()
        logs = [text for kind, text in self.browser.console() if kind == 'log']
        logs.remove('zuba exit %d' % code)
        result = Result(lines=[line for line in logs if not is_trace_line(line)],
                        errors=[text for kind, text in self.browser.console() if kind == 'error'], code=code,
                        trace=[line for line in logs if is_trace_line(line)])
        if run.wav:
            result.wav = base64.b64decode(self.browser.evaluate('zubaWav()'))
        if run.picture_at is not None:
            pictures = self.browser.evaluate('zubaPictures()')
            if set(pictures) != {PICTURE}:
                raise AssertionError('the pictures kept are %s, not %s' % (sorted(pictures), PICTURE))
            result.picture = png_of(pictures[PICTURE])
        return result

    def trace(self):
        """The steps of the game so far."""
        return [json.loads(text) for kind, text in self.browser.console() if kind == 'log' and is_trace_line(text)]

    def screenshot(self):
        """The dots shown on the page now."""
        return png_file.decode(png_of(self.browser.evaluate('zubaScreenshot()')))

    def read(self, name):
        data = self.browser.evaluate('zubaReadFile(%s)' % json.dumps(name))
        return None if data is None else base64.b64decode(data)

    def write(self, name, data):
        """Puts a file into the game directory that the page keeps in IndexedDB."""
        self.browser.evaluate('zubaWriteFile(%s, %s)' % (json.dumps(name), json.dumps(base64.b64encode(data).decode())))

    def close(self):
        self.browser.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def low_scores():
    """SCORES.DAT with five low scores, 5 to 1 points by "LOW", so that any game earns a place."""
    table = b''.join(bytes([5 - i, 0, 0, 0, 3]) + b'LOW\0' for i in range(5))
    return table + bytes(4)


def first_difference(expected, actual):
    return next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))


class WebTestCase(unittest.TestCase):
    programs = None

    def setUp(self):
        self.server = PageServer(self.programs.page)
        self.addCleanup(self.server.close)

    def native(self, run):
        with NativeGame(self.programs) as game:
            return game.run(run)

    def page(self):
        return PageGame(self.programs, self.server)

    def on_page(self, run):
        with self.page() as page:
            return page.run(run)

    def assert_same_lines(self, native, page, what):
        if native == page:
            return
        at = first_difference(native, page)
        self.fail('%s: %d lines natively, %d on the page; line %d is\n  native: %s\n  page:   %s' % (
            what, len(native), len(page), at, native[at] if at < len(native) else '(none)',
            page[at] if at < len(page) else '(none)'))

    def assert_same_picture(self, native_png, page_png):
        width, height, native = png_file.decode(native_png)
        page_width, page_height, page = png_file.decode(page_png)
        self.assertEqual((page_width, page_height), (width, height), 'the size of the picture')
        if native == page:
            return
        differing = [dot for dot in range(width * height) if native[3 * dot:3 * dot + 3] != page[3 * dot:3 * dot + 3]]
        first = differing[0]
        self.fail('%d dots differ, the first at (%d, %d): native %s, page %s' % (
            len(differing), first % width, first // width, native[3 * first:3 * first + 3].hex(),
            page[3 * first:3 * first + 3].hex()))

    def assert_same_wav(self, native, page):
        self.assertIsNotNone(native, 'the native WAV file')
        self.assertIsNotNone(page, "the page's WAV file")
        if native == page:
            return
        at = first_difference(native, page)
        where = 'in the header' if at < WAV_HEADER else 'at %.3f ms' % ((at - WAV_HEADER) // WAV_FRAME / SAMPLES_PER_MS)
        self.fail('%d bytes natively, %d on the page; the first difference is at byte %d, %s' % (
            len(native), len(page), at, where))


class PicturesTest(WebTestCase):
    CASES = [
        ('the title on a VGA', Run(choices=fast(machine='vga'), picture_at=2000)),
        ('the title on a CGA', Run(choices=fast(machine='cga'), picture_at=2000)),
        ('the title on an EGA', Run(choices=fast(machine='ega'), picture_at=2000)),
        ('the title on an EGA set up safely', Run(choices=fast(machine='ega'), switches=('/safe',), picture_at=2000)),
        ('a moment of a game', Run(choices=fast(keys='@500 ENTER', quit_after=9500), picture_at=9000)),
        ('the title of the Tandy edition', Run(program='zubatandy', choices=fast(), picture_at=2000)),
        ('a game of the Tandy edition on a PCjr',
         Run(program='zubatandy', choices=fast(keys='@500 ENTER', quit_after=9500, machine='pcjr'), picture_at=9000)),
    ]

    def test_the_picture_at_a_moment_is_the_native_programs_dot_for_dot(self):
        for name, run in self.CASES:
            with self.subTest(name):
                native = self.native(run)
                self.assertIsNotNone(native.picture, 'the native picture')
                self.assert_same_picture(native.picture, self.on_page(run).picture)


class ConsoleAndTraceTest(WebTestCase):
    CASES = [
        ('the title until the quit', Run(choices=fast())),
        ('a whole game', Run(choices=WHOLE_GAME, trace=True)),
        ('a whole game of the Tandy edition', Run(program='zubatandy', choices=WHOLE_GAME, trace=True)),
        ('the help', Run(choices=fast(), switches=('/?',))),
        ('the help among two switches', Run(choices=fast(), switches=('/debug', '/?'))),
        ('a CMS that no switch names, which the host tells of', Run(choices=fast(cards='cms:240'))),
        ('the Tandy edition on a VGA, which it refuses', Run(program='zubatandy', choices=fast(machine='vga'))),
    ]

    def test_the_console_the_trace_and_the_exit_code_are_the_native_programs(self):
        for name, run in self.CASES:
            with self.subTest(name):
                native = self.native(run)
                page = self.on_page(run)
                self.assert_same_lines(native.lines, page.lines, 'the console')
                self.assert_same_lines(native.errors, page.errors, 'the host messages')
                self.assert_same_lines(native.trace, page.trace, 'the trace')
                self.assertEqual(native.code, page.code, 'the exit code')
                if run.trace:
                    self.assertGreater(len(native.trace), 1000, 'the game ran to its end')


class SoundTest(WebTestCase):
    CASES = [
        ('the speaker', Run(choices=short_game(), switches=('/speaker',), wav=True)),
        ('the Tandy sound chip', Run(choices=short_game(machine='tandy1000'), wav=True)),
        ('a CMS at 240h', Run(choices=short_game(cards='cms:240'), switches=('/cms:240',), wav=True)),
        ('the Adlib it finds', Run(choices=short_game(cards='adlib'), wav=True)),
        ('the Adlib at volume 40', Run(choices=short_game(cards='adlib', volume='40'), wav=True)),
        ('the Tandy edition', Run(program='zubatandy', choices=short_game(), wav=True)),
    ]

    def test_the_sound_is_the_native_programs_sample_for_sample(self):
        for name, run in self.CASES:
            with self.subTest(name):
                self.assert_same_wav(self.native(run).wav, self.on_page(run).wav)


class ScoresTest(WebTestCase):
    def test_a_high_score_is_kept_in_the_browser_over_a_reload(self):
        game = Run(choices=WHOLE_GAME)
        with NativeGame(self.programs) as native:
            native.write(SCORES, low_scores())
            native.run(game)
            native.run(Run(choices=AT_ONCE))
            expected = native.read(SCORES)
        self.assertIn(b'\x03ZZZ\0', expected, 'the game earns a place in the table')

        with self.page() as page:
            # The low scores go into the browser before the game, so that it earns a place as it does natively.
            self.assertEqual(page.run(Run(choices=AT_ONCE)).code, 0)
            self.assertIsNone(page.read('NOSUCH.DAT'))
            page.write(SCORES, low_scores())
            self.assertEqual(page.read(SCORES), low_scores())
            self.assertEqual(page.run(game).code, 0)
            self.assertEqual(page.run(Run(choices=AT_ONCE)).code, 0)
            self.assertEqual(page.read(SCORES), expected, 'the table after the game and a reload')


class BadChoiceTest(WebTestCase):
    CASES = [
        ('an unknown machine', Run(choices=(('machine', 'foo'),))),
        ('an unknown sound card', Run(choices=(('cards', 'gus'),))),
        ('a heap larger than the PC has', Run(choices=(('heap', '1000000'),))),
        ('a clock of neither kind', Run(choices=(('clock', 'slow'),))),
    ]

    def test_a_bad_choice_in_the_address_is_refused_with_the_native_programs_message(self):
        for name, run in self.CASES:
            with self.subTest(name):
                native = self.native(run)
                self.assertEqual(native.code, 64, 'the native program refuses it')
                page = self.on_page(run)
                self.assert_same_lines(native.errors, page.errors, 'the host messages')
                self.assert_same_lines(native.lines, page.lines, 'the console')
                self.assertEqual(page.code, native.code, 'the exit code')


class KeysTest(WebTestCase):
    def wait_until(self, condition, what):
        """Waits for condition() to hold; `what` names it, or tells at the end what was seen instead."""
        deadline = time.monotonic() + REAL_TIME_TIMEOUT
        while not condition():
            if time.monotonic() > deadline:
                self.fail('no %s in %d s' % (what() if callable(what) else what, REAL_TIME_TIMEOUT))
            time.sleep(0.1)

    def titles(self, keys=None):
        """The title's two pictures, natively: its energizers blink."""
        return [png_file.decode(self.native(Run(choices=fast(keys=keys, quit_after=4000), picture_at=ms)).picture)
                for ms in (2000, 3000)]

    def test_keys_typed_on_the_page_switch_the_sound_start_a_game_and_steer_the_player(self):
        sound_on = self.titles()
        sound_off = self.titles(keys='@1000 o')
        with self.page() as page:
            page.open(Run(choices=(('clock', 'real'),), trace=True))
            self.wait_until(lambda: page.screenshot() in sound_on, 'title on the canvas')
            page.browser.press('o')
            page.browser.release('o')
            self.wait_until(lambda: page.screenshot() in sound_off, 'title with the sound off')
            page.browser.press('ENTER')
            page.browser.release('ENTER')
            self.wait_until(page.trace, 'game started')
            # The player sets off to the left; each arrow turns it round in its corridor.
            for key, way in (('RIGHT', 1), ('LEFT', -1)):
                steps = page.trace()
                before, start = len(steps), steps[-1]['player']['x']

                def moved():
                    return any((step['player']['x'] - start) * way >= 4 for step in page.trace()[before:])
                page.browser.press(key)
                self.wait_until(moved, lambda: 'move %s from x %d; the trace has had %d steps since' % (
                    key, start, len(page.trace()) - before))
                page.browser.release(key)

    def test_tab_pauses_the_game_with_a_note_until_the_next_key(self):
        def paused():
            # The note's light grey over the middle of the VGA's 640 by 400 dots: from (288, 192), 64 by 16.
            width, _, dots = page.screenshot()
            at = 3 * (200 * width + 289)
            return dots[at:at + 3] == bytes([0xAA, 0xAA, 0xAA])

        with self.page() as page:
            page.open(Run(choices=(('clock', 'real'), ('keys', '@500 ENTER')), trace=True))
            self.wait_until(page.trace, 'game started')
            page.browser.press('TAB')
            page.browser.release('TAB')
            self.wait_until(paused, 'note of the pause')
            steps = len(page.trace())
            page.browser.press('x')
            page.browser.release('x')
            self.wait_until(lambda: not paused() and len(page.trace()) > steps, 'game going on after the pause')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--page', required=True, help='the folder of the built web page')
    parser.add_argument('--zuba', required=True, help='the native zuba')
    parser.add_argument('--zubatandy', required=True, help='the native zubatandy')
    options, rest = parser.parse_known_args()
    WebTestCase.programs = Programs(zuba=options.zuba, zubatandy=options.zubatandy, page=options.page,
                                    chromium=find_chromium())
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main()
