#!/usr/bin/env python3
"""An HTTPS server that misbehaves on purpose, for the update tests.

Usage: fault_server.py CERT KEY [PLAIN_LOG]. Listens on a free port of 127.0.0.1 with HTTPS and
on another with plain HTTP, and prints "port N plain M" once ready. The plain listener serves
the good tree below to anyone, so a client that follows a redirect there would get a usable
answer; it appends one line to PLAIN_LOG for every connection it accepts, before reading a byte.
The first path segment picks the fault; the rest of the path is the channel tree:

  good/        version.json (2.0.0, board.html, config.json), a good board.html and config.json
  hops-N/      every file: a 302 to the same file under hops-(N-1)/ (a relative Location);
               hops-0/ is good/
  redirect-http/  every file: a 302 to the same file under good/ on the plain listener
  truncated/   every file: Content-Length 1000 and Connection: close, 100 bytes, then a clean
               TLS close
  stall/       every file: the request is read and never answered
  error500/    every file: status 500 with an HTML page
  huge/        version.json: a manifest that never ends (8 MiB, no Content-Length)
  notutf8/     version.json: bytes that are not UTF-8
  notobject/   version.json: a JSON array
  board-*/     version.json is good (2.0.0, board.html, config.json); config.json is good;
               board.html fails as the rest of the name says: truncated, 404 (an error page
               that does carry the marker), nomarker, stall, slow (Content-Length 1000, then
               one byte a second), redirect (a 302 to the plain listener)
  package*/    version.json is current but announces package 1.1.0 at pkg.ipa in the same
               directory; the package fails as the rest of the name says:
                 package           cut short
                 package-http      its url is plain http (the plain listener)
                 package-redirect  a 302 to the plain listener
                 package-huge      3 MiB with no Content-Length
                 package-hugecl    3 MiB with its Content-Length
                 package-stall     Content-Length 100000, 1000 bytes, then nothing
                 package-drip      Content-Length 100000, then one byte every 0.2 s: never
                                   silent for long, never done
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
GOOD_MANIFEST = json.dumps({"version": "2.0.0", "board": "board.html", "config": "config.json"}).encode()
GOOD_CONFIG = b'{"from":"fault server"}'
PLAIN_PORT = 0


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

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def to_plain(self, rest):
        self.redirect(f"http://127.0.0.1:{PLAIN_PORT}/good/{rest}")

    def serve_good(self, rest):
        if rest.endswith("version.json"):
            return self.send_body(200, GOOD_MANIFEST)
        if rest.endswith("config.json"):
            return self.send_body(200, GOOD_CONFIG)
        if rest.endswith("board.html"):
            return self.send_body(200, GOOD_PAGE, "text/html")
        self.send_body(404, b"<html>no such file</html>", "text/html")

    def trickle(self, length, every=1.0):
        """Headers promising length bytes, then one byte every `every` seconds until the client
        gives up."""
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        try:
            for _ in range(length):
                self.wfile.write(b"_")
                self.wfile.flush()
                NEVER.wait(every)
        except OSError:
            pass

    def stall_after(self, length, sent):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.write(b"\0" * sent)
        self.wfile.flush()
        NEVER.wait()

    def endless(self, size):
        """size bytes with no Content-Length: the close of the connection ends the body."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            chunk = b"\0" * 65536
            for _ in range(size // len(chunk)):
                self.wfile.write(chunk)
        except OSError:
            pass

    def fail_package(self, how):
        if how == "":
            return self.cut_short()
        if how == "redirect":
            return self.to_plain("pkg.ipa")
        if how == "huge":
            return self.endless(3 << 20)
        if how == "hugecl":
            return self.send_body(200, b"\0" * (3 << 20), "application/octet-stream")
        if how == "stall":
            return self.stall_after(100000, 1000)
        if how == "drip":
            return self.trickle(100000, 0.2)
        self.send_body(404, b"<html>no such package</html>", "text/html")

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
        if how == "slow":
            return self.trickle(1000)
        if how == "redirect":
            return self.to_plain("board.html")

    def do_GET(self):
        parts = self.path.lstrip("/").split("/")
        mode, rest = parts[0], "/".join(parts[1:])
        if mode == "good":
            return self.serve_good(rest)
        if mode.startswith("hops-"):
            hops = int(mode[len("hops-"):])
            if hops == 0:
                return self.serve_good(rest)
            return self.redirect(f"/hops-{hops - 1}/{rest}")
        if mode == "redirect-http":
            return self.to_plain(rest)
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
                return self.send_body(200, GOOD_MANIFEST)
            if rest.endswith("config.json"):
                return self.send_body(200, GOOD_CONFIG)
            return self.fail_board(mode[len("board-"):])
        if mode in ("cutpage", "cutpage-nodigest"):
            if rest.endswith("version.json"):
                manifest = {"version": "2.0.0", "board": "board.html"}
                if mode == "cutpage":
                    manifest["boardSHA256"] = hashlib.sha256(LONG_PAGE).hexdigest()
                return self.send_body(200, json.dumps(manifest).encode())
            return self.cut_without_length(LONG_PAGE, 30000)
        if mode == "package" or mode.startswith("package-"):
            how = mode[len("package-"):]
            if rest.endswith("version.json"):
                port = self.server.server_address[1]
                url = f"https://127.0.0.1:{port}/{mode}/pkg.ipa"
                if how == "http":
                    url = f"http://127.0.0.1:{PLAIN_PORT}/good/pkg.ipa"
                ipa = {"version": "1.1.0", "url": url}
                return self.send_body(200, json.dumps({"version": "1.0.1", "ipa": ipa}).encode())
            return self.fail_package(how)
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


class PlainHandler(Handler):
    """The plain-http listener: good answers, and a record of everyone who came."""

    def do_GET(self):
        self.serve_good(self.path)


class PlainServer(ThreadingHTTPServer):
    daemon_threads = True
    log_path = None

    def get_request(self):
        connection = super().get_request()
        if self.log_path:
            with open(self.log_path, "a") as log:
                log.write("connection\n")
        return connection


def main():
    global PLAIN_PORT
    cert, key = sys.argv[1], sys.argv[2]
    plain = PlainServer(("127.0.0.1", 0), PlainHandler)
    plain.log_path = sys.argv[3] if len(sys.argv) > 3 else None
    PLAIN_PORT = plain.server_address[1]
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"port {server.server_address[1]} plain {PLAIN_PORT}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
