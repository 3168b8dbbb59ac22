#!/usr/bin/python3
"""Serves the browser build's site as a static host does.

    serve.py SITE_DIR [--port 8080] [--host 127.0.0.1]

A file with a gzipped twin (FILE.gz) goes out gzipped to a browser that takes
gzip. Nothing is cached by the browser without asking again, so a new build
is picked up on the next load (the service worker keeps offline play).
"""
import argparse
import functools
import http.server
import os

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".data": "application/octet-stream",
         ".txt": "text/plain; charset=utf-8", ".html": "text/html; charset=utf-8"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(packed):
            f = open(packed, "rb")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def log_message(self, fmt, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    args = ap.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    print("serving %s at http://%s:%d/" % (args.site, args.host, server.server_address[1]),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
