"""The web page's folder served on 127.0.0.1, as a static web server would, in a thread of its own."""

import functools
import http.server
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.data': 'application/octet-stream',
        '.js': 'text/javascript',
    }

    def end_headers(self):
        # Every test loads the page as it is on the disk now.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, format, *args):
        pass


class PageServer:
    """Serves `folder` on a free port of 127.0.0.1 until it is closed."""

    def __init__(self, folder):
        self._server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(PageHandler, directory=folder))
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        host, port = self._server.server_address[:2]
        return 'http://%s:%d/%s' % (host, port, path)

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
