"""A headless Chromium with one page, driven by the DevTools protocol over a pipe.

Chromium reads the protocol's commands on its file descriptor 3 and writes its replies and events on 4, each
message a JSON text ended by a NUL byte. A thread reads the replies and keeps the page's console lines; the
test's thread sends commands and waits for what it needs.
"""

import fcntl
import json
import os
import select
import shutil
import tempfile
import threading

# The keys a test types, as a keyboard reports them: KeyboardEvent.key, KeyboardEvent.code, the Windows virtual
# key code, and the text the key types (none for a key that types nothing).
NAMED_KEYS = {
    'ENTER': ('Enter', 'Enter', 13, '\r'),
    'LEFT': ('ArrowLeft', 'ArrowLeft', 37, None),
    'RIGHT': ('ArrowRight', 'ArrowRight', 39, None),
    'TAB': ('Tab', 'Tab', 9, None),
}

# How long a command may take before the browser counts as stuck.
COMMAND_TIMEOUT = 60


class BrowserError(Exception):
    pass


def chromium_flags(profile):
    flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--disable-quic', '--user-data-dir=' + profile,
             '--autoplay-policy=no-user-gesture-required', '--remote-debugging-pipe']
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        flags.append('--no-sandbox')
    return flags


def find_chromium():
    executable = os.environ.get('CHROMIUM') or shutil.which('chromium')
    if not executable:
        raise BrowserError('no chromium on PATH (or in $CHROMIUM)')
    return executable


def key_fields(name):
    """The fields of Input.dispatchKeyEvent for a key of NAMED_KEYS or a letter."""
    if name in NAMED_KEYS:
        key, code, virtual_key, text = NAMED_KEYS[name]
    elif len(name) == 1 and name.isalpha():
        key, code, virtual_key, text = name, 'Key' + name.upper(), ord(name.upper()), name
    else:
        raise BrowserError('no such key: ' + name)
    fields = {'key': key, 'code': code, 'windowsVirtualKeyCode': virtual_key, 'nativeVirtualKeyCode': virtual_key}
    if text:
        fields['text'] = text
    return fields


def exception_text(event):
    details = event['exceptionDetails']
    return details.get('exception', {}).get('description') or details.get('text', '')


def console_text(event):
    """A console message's words, as the console shows them."""
    return ' '.join(str(argument.get('value', argument.get('description', ''))) for argument in event['args'])


class Browser:
    """A fresh headless Chromium, with a profile of its own, and one page in it."""

    def __init__(self, executable=None):
        # The browser's profile, and the home and the folders it would write beside it (its crash reports, the
        # desktop's caches), all in one folder that goes when it closes.
        self._home = tempfile.mkdtemp(prefix='zuba-chromium-')
        self._lock = threading.Condition()
        self._replies = {}
        self._console = []
        self._loaded = set()
        self._ended = False
        self._next_id = 0
        try:
            self._start(executable or find_chromium())
            self._open_page()
        except BaseException:
            self.close()
            raise

    def _start(self, executable):
        commands_read, self._commands = os.pipe()
        self._events, events_write = os.pipe()
        # Copies above 4, so that putting them on 3 and 4 in the browser never overwrites one with the other.
        high = [fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 5) for fd in (commands_read, events_write)]
        log = os.open(os.path.join(self._home, 'chromium.log'), os.O_WRONLY | os.O_CREAT, 0o600)
        environment = {**os.environ, 'HOME': self._home, 'XDG_CONFIG_HOME': os.path.join(self._home, '.config'),
                       'XDG_CACHE_HOME': os.path.join(self._home, '.cache')}
        arguments = [executable, *chromium_flags(os.path.join(self._home, 'profile')), 'about:blank']
        try:
            self._pid = os.posix_spawnp(executable, arguments, environment, file_actions=[
                                           (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                                           (os.POSIX_SPAWN_DUP2, log, 1),
                                           (os.POSIX_SPAWN_DUP2, log, 2),
                                           (os.POSIX_SPAWN_DUP2, high[0], 3),
                                           (os.POSIX_SPAWN_DUP2, high[1], 4)])
        finally:
            for fd in [commands_read, events_write, log, *high]:
                os.close(fd)
        self._process = os.pidfd_open(self._pid)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b''
        while True:
            chunk = os.read(self._events, 1 << 20)
            if not chunk:
                break
            *messages, pending = (pending + chunk).split(b'\0')
            for message in messages:
                self._take(json.loads(message))
        with self._lock:
            self._ended = True
            self._lock.notify_all()

    def _take(self, message):
        with self._lock:
            if 'id' in message:
                self._replies[message['id']] = message
            elif message.get('method') == 'Runtime.consoleAPICalled':
                self._console.append((message['params']['type'], console_text(message['params'])))
            elif message.get('method') == 'Page.lifecycleEvent' and message['params']['name'] == 'load':
                self._loaded.add(message['params']['loaderId'])
            elif message.get('method') == 'Runtime.exceptionThrown':
                self._console.append(('error', 'uncaught: ' + exception_text(message['params'])))
            else:
                return
            self._lock.notify_all()

    def _wait(self, condition, timeout, what):
        with self._lock:
            if not self._lock.wait_for(lambda: condition() or self._ended, timeout):
                last = '\n'.join('  %s: %s' % line for line in self._console[-5:])
                raise BrowserError('no %s in %d s; the console ends with\n%s' % (what, timeout, last))
            if not condition():
                raise BrowserError('the browser ended while waiting for %s: %s' % (what, self.log()))

    def send(self, method, params=None, timeout=COMMAND_TIMEOUT, page=True):
        """Sends a command to the page (or to the browser) and answers its result."""
        with self._lock:
            self._next_id += 1
            command_id = self._next_id
        message = {'id': command_id, 'method': method, 'params': params or {}}
        if page:
            message['sessionId'] = self._session
        data = json.dumps(message).encode() + b'\0'
        while data:
            data = data[os.write(self._commands, data):]
        self._wait(lambda: command_id in self._replies, timeout, 'reply to ' + method)
        with self._lock:
            reply = self._replies.pop(command_id)
        if 'error' in reply:
            raise BrowserError('%s: %s' % (method, reply['error'].get('message')))
        return reply['result']

    def _open_page(self):
        target = self.send('Target.createTarget', {'url': 'about:blank'}, page=False)['targetId']
        self._session = self.send('Target.attachToTarget', {'targetId': target, 'flatten': True},
                                  page=False)['sessionId']
        self.send('Runtime.enable')
        self.send('Page.enable')
        self.send('Page.setLifecycleEventsEnabled', {'enabled': True})
        # The page has the keyboard's focus although no window is shown.
        self.send('Emulation.setFocusEmulationEnabled', {'enabled': True})

    def navigate(self, url, timeout=COMMAND_TIMEOUT):
        """Loads `url` in the page, until its load event has been handled; the console lines kept so far go."""
        with self._lock:
            self._console.clear()
        reply = self.send('Page.navigate', {'url': url})
        if reply.get('errorText'):
            raise BrowserError('%s: %s' % (url, reply['errorText']))
        self._wait(lambda: reply['loaderId'] in self._loaded, timeout, 'load of ' + url)

    def evaluate(self, expression, timeout=COMMAND_TIMEOUT):
        """The value of a JavaScript expression in the page; a promise's value once it is settled."""
        reply = self.send('Runtime.evaluate', {'expression': expression, 'awaitPromise': True,
                                               'returnByValue': True}, timeout)
        if 'exceptionDetails' in reply:
            raise BrowserError('%s: %s' % (expression, exception_text(reply)))
        return reply['result'].get('value')

    def console(self):
        """The console messages since the page was loaded, as (type, text): type is 'log', 'error'..."""
        with self._lock:
            return list(self._console)

    def wait_for_console(self, found, timeout, what):
        """Waits for a console message for which found(type, text) holds, and answers it."""
        looked = 0

        def match():
            nonlocal looked
            for line in self._console[looked:]:
                if found(*line):
                    return line
                looked += 1
            return None
        self._wait(match, timeout, what)
        with self._lock:
            return match()

    def press(self, name):
        self.send('Input.dispatchKeyEvent', {'type': 'keyDown', **key_fields(name)})

    def release(self, name):
        fields = key_fields(name)
        fields.pop('text', None)
        self.send('Input.dispatchKeyEvent', {'type': 'keyUp', **fields})

    def log(self):
        """What Chromium itself wrote, for a report."""
        try:
            with open(os.path.join(self._home, 'chromium.log'), errors='replace') as file:
                return file.read()[-2000:]
        except OSError:
            return ''

    def close(self):
        """Ends the browser, the orderly way first, and removes its profile."""
        if hasattr(self, '_process'):
            try:
                self.send('Browser.close', page=False, timeout=10)
            except (BrowserError, OSError):
                pass
            if not select.select([self._process], [], [], 10)[0]:
                os.kill(self._pid, 9)
            os.waitpid(self._pid, 0)
            self._reader.join()
            for fd in (self._process, self._commands, self._events):
                os.close(fd)
            del self._process
        shutil.rmtree(self._home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
