#!/usr/bin/env python3
"""A small OpenAI-compatible chat completions server on 127.0.0.1 for the board page's AI tests.

Prints its port on the first line of stdout. How it answers depends on the request's "model":
  "good"     a fenced JSON list of items, as chat models tend to write it
  "garbage"  prose instead of the JSON that was asked for
  "http500"  an HTTP 500
Each request's Authorization header and body are appended, one JSON line each, to the file
named by the first argument.
"""
import http.server
import json
import sys

LOG = sys.argv[1]
GOOD = {"items": [
    {"subject": "数学", "text": "完成练习册第 20 页"},
    {"subject": "英语", "text": "背诵 Unit 4 课文"},
    {"subject": "书法", "text": "临帖一页"},
]}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def cors(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "authorization, content-type")
        self.send_header("Access-Control-Allow-Methods", "POST, OPTIONS")

    def do_OPTIONS(self):
        self.send_response(204)
        self.cors()
        self.end_headers()

    def do_POST(self):
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            body = json.loads(raw)
        except ValueError:
            body = {}
        with open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({"authorization": self.headers.get("Authorization"), "body": body},
                                 ensure_ascii=False) + "\n")
        model = body.get("model")
        if model == "http500":
            self.answer(500, {"error": {"message": "overloaded"}})
            return
        content = ("```json\n" + json.dumps(GOOD, ensure_ascii=False) + "\n```" if model == "good"
                   else "好的！这是拆分后的作业：数学和英语各一项。")
        self.answer(200, {"choices": [{"index": 0, "message": {"role": "assistant", "content": content}}]})

    def answer(self, status, obj):
        out = json.dumps(obj, ensure_ascii=False).encode()
        self.send_response(status)
        self.cors()
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
