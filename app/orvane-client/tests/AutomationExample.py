#!/usr/bin/env python3
"""Runs the client example of docs/automation.md against `orvane-client --automation` on the
embedded content and checks its reply; then checks that "LuaConsole" is refused without
--automation-allow-lua and that the client still ends its run cleanly.

Usage: AutomationExample.py CLIENT DOCS_PAGE DATA_DIR
"""
import json
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading

client, docs, data = sys.argv[1:4]
EXPECTED = '{"jsonrpc":"2.0","id":1,"result":6}'


def fail(message, log=()):
    sys.stderr.write("".join(log[-40:]))
    sys.exit("automation example: " + message)


example = re.search(r"```python\n(.*?)```", open(docs, encoding="utf-8").read(), re.S)
if not example:
    fail("no python example in " + docs)
shutil.rmtree(data, ignore_errors=True)
# Port 0: the system picks one, so parallel test runs never collide; the console names it.
proc = subprocess.Popen([client, "--automation=0", "--frames", "120", "--data", data],
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
lines, ports, ready = [], [], threading.Event()


def watch():
    for line in proc.stderr:
        lines.append(line)
        found = re.search(r"Tcp server started and listening at (\d+)", line)
        if found:
            ports.append(int(found.group(1)))
            ready.set()
    ready.set()


threading.Thread(target=watch, daemon=True).start()
if not ready.wait(60) or not ports:
    proc.kill()
    fail("the client never said where it listens", lines)

run = subprocess.run([sys.executable, "-", str(ports[0])], input=example.group(1), capture_output=True,
                     text=True, timeout=60)
if run.returncode != 0 or run.stdout.strip() != EXPECTED:
    proc.kill()
    fail("the example printed %r (stderr %r), not %s" % (run.stdout, run.stderr, EXPECTED), lines)

with socket.create_connection(("127.0.0.1", ports[0]), timeout=30) as s:
    body = json.dumps({"method": "LuaConsole", "params": [["print(1)"]], "id": 2}).encode()
    s.sendall(struct.pack("<i", len(body)) + body)
    (n,) = struct.unpack("<i", s.recv(4, socket.MSG_WAITALL))
    reply = json.loads(s.recv(n, socket.MSG_WAITALL))
if reply.get("error", {}).get("code") != 1 or "--automation-allow-lua" not in reply["error"]["message"]:
    proc.kill()
    fail("LuaConsole was not refused: %r" % reply, lines)

out = proc.stdout.read()
rc = proc.wait(timeout=120)
last = out.strip().splitlines()[-1] if out.strip() else ""
if rc != 0 or not last.startswith("orvane-client: ok"):
    fail("the client ended with %d: %s" % (rc, last), lines)
print("automation example: " + EXPECTED)
