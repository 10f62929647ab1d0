#!/usr/bin/env python3
"""An HTTPS server that misbehaves on purpose, for the update tests.

Usage: fault_server.py CERT KEY. Listens on a free port of 127.0.0.1 and prints "port N" once
ready. The first path segment picks the fault; the rest of the path is the channel tree:

  truncated/   every file: Content-Length 1000 and Connection: close, 100 bytes, then a clean
               TLS close
  stall/       every file: the request is read and never answered
  error500/    every file: status 500 with an HTML page
  huge/        version.json: a manifest that never ends (8 MiB, no Content-Length)
  notutf8/     version.json: bytes that are not UTF-8
  notobject/   version.json: a JSON array
  board-*/     version.json is good (2.0.0, board.html, config.json); config.json is good;
               board.html fails as the rest of the name says: truncated, 404 (an error page
               that does carry the marker), nomarker, stall
  package/     version.json is current but announces package 1.1.0 at package/pkg.ipa,
               which is cut short
  cutpage/     version.json is good (2.0.0, board.html with its boardSHA256); board.html
               sends 30 000 of its 70 000 bytes with no Content-Length, then a clean TLS
               close, so the transfer looks complete
  cutpage-nodigest/  the same without boardSHA256
"""
import hashlib
import json
import socket
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NEVER = threading.Event()
GOOD_PAGE = b"<html><script>window.__brevalon = {};</script>fault server page</html>"
# A page whose marker comes early, so that a cut copy still carries it.
LONG_PAGE = (b"<html><script>window.__brevalon = {};</script><!--" + b"p" * 69900 + b"--></html>")[:70000]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="application/json", length=None, close=False):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if close:
            self.send_header("Connection", "close")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def cut_short(self):
        self.send_body(200, b"x" * 100, "application/octet-stream", length=1000, close=True)
        # A clean close (TLS close_notify, then FIN): the kind a client may take for a complete body.
        self.close_connection = True
        try:
            self.connection.settimeout(2)
            self.connection.unwrap().close()
        except (OSError, ValueError):
            pass

    def cut_without_length(self, body, sent):
        # No Content-Length: the end of the body is the end of the connection, and a clean close
        # after part of it cannot be told from the whole by the transfer alone.
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.write(body[:sent])
            self.wfile.flush()
            self.connection.settimeout(2)
            self.connection.unwrap().close()
        except (OSError, ValueError):
            pass

    def fail_board(self, how):
        if how == "truncated":
            return self.cut_short()
        if how == "404":
            return self.send_body(404, b"<html>__brevalon not found</html>", "text/html")
        if how == "nomarker":
            return self.send_body(200, b"<html>a page without the marker</html>", "text/html")
        if how == "stall":
            NEVER.wait()

    def do_GET(self):
        parts = self.path.lstrip("/").split("/")
        mode, rest = parts[0], "/".join(parts[1:])
        if mode == "truncated":
            return self.cut_short()
        if mode == "stall":
            NEVER.wait()
        if mode == "error500":
            return self.send_body(500, b"<html><body>Internal Server Error</body></html>", "text/html")
        if mode == "huge":
            return self.endless_manifest()
        if mode == "notutf8":
            return self.send_body(200, b'{"version":"9.0","notes":"\xff\xfe"}')
        if mode == "notobject":
            return self.send_body(200, b'[{"version":"9.0"}]')
        if mode.startswith("board-"):
            if rest.endswith("version.json"):
                manifest = {"version": "2.0.0", "board": "board.html", "config": "config.json"}
                return self.send_body(200, json.dumps(manifest).encode())
            if rest.endswith("config.json"):
                return self.send_body(200, b'{"from":"fault server"}')
            return self.fail_board(mode[len("board-"):])
        if mode in ("cutpage", "cutpage-nodigest"):
            if rest.endswith("version.json"):
                manifest = {"version": "2.0.0", "board": "board.html"}
                if mode == "cutpage":
                    manifest["boardSHA256"] = hashlib.sha256(LONG_PAGE).hexdigest()
                return self.send_body(200, json.dumps(manifest).encode())
            return self.cut_without_length(LONG_PAGE, 30000)
        if mode == "package":
            if rest.endswith("version.json"):
                port = self.server.server_address[1]
                ipa = {"version": "1.1.0", "url": f"https://127.0.0.1:{port}/package/pkg.ipa"}
                return self.send_body(200, json.dumps({"version": "1.0.1", "ipa": ipa}).encode())
            return self.cut_short()
        self.send_body(404, b"<html>no such fault</html>", "text/html")

    def endless_manifest(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.write(b'{"version":"9.0","notes":"')
            chunk = b"x" * 65536
            for _ in range(128):
                self.wfile.write(chunk)
        except OSError:
            pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
