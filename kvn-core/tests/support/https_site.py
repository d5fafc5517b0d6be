#!/usr/bin/python3
"""A web site on 127.0.0.1 for one test: https_site.py WORK [HOST ...].

Makes a test CA with openssl in WORK (ca.pem, the file curl is to trust through
CURL_CA_BUNDLE) and a certificate for 127.0.0.1, localhost and every HOST signed by it, then
serves over HTTPS and, beside it, over plain HTTP; prints "HTTPS_PORT PLAIN_PORT" once both
listen. Exits with status 1 when the certificates cannot be made.

GET answers the files below WORK/www, but announces the whole file and sends half of it when
a file of the same name with ".truncate" added lies beside it; "/to-http/<file>" redirects to
the plain site. Each POST is kept as WORK/posts/N.head (path and headers) and N.body, and
answered with the N-th status of WORK/statuses (the last one for later posts; 200 without the
file); while WORK/hold exists (five minutes at most) the answer waits, so a send stays in
flight, and while WORK/hold-get exists a GET waits so.
"""
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def make_certificates(work, hosts):
    names = ["IP:127.0.0.1", "DNS:localhost"] + ["DNS:" + host for host in hosts]
    with open(os.path.join(work, "site.ext"), "w", encoding="ascii") as ext:
        ext.write("basicConstraints=CA:FALSE\nsubjectAltName=%s\nextendedKeyUsage=serverAuth\n" % ",".join(names))
    path = lambda name: os.path.join(work, name)
    commands = [
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days",
         "2", "-subj", "/CN=Korvelin Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign", "-keyout", path("ca.key"), "-out", path("ca.pem")],
        ["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
         "/CN=127.0.0.1", "-keyout", path("site.key"), "-out", path("site.csr")],
        ["openssl", "x509", "-req", "-days", "2", "-in", path("site.csr"), "-CA", path("ca.pem"), "-CAkey",
         path("ca.key"), "-CAcreateserial", "-extfile", path("site.ext"), "-out", path("site.pem")],
    ]
    for command in commands:
        if subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            return False
    return True


def main():
    work, hosts = sys.argv[1], sys.argv[2:]
    www, posts = os.path.join(work, "www"), os.path.join(work, "posts")
    os.makedirs(www, exist_ok=True)
    os.makedirs(posts, exist_ok=True)
    if not make_certificates(work, hosts):
        return 1
    lock = threading.Lock()
    count = [0]
    ports = {}

    def status_for(n):
        try:
            codes = [int(c) for c in open(os.path.join(work, "statuses")).read().split()]
        except OSError:
            return 200
        return codes[min(n, len(codes) - 1)] if codes else 200

    def hold(name):
        held_until = time.monotonic() + 300
        while os.path.exists(os.path.join(work, name)) and time.monotonic() < held_until:
            time.sleep(0.05)

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, code, body=b"", length=None, location=None):
            self.send_response(code)
            if location:
                self.send_header("Location", location)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

        def file(self, rest):
            path = os.path.join(www, urllib.parse.unquote(rest))
            if ".." in rest or not os.path.isfile(path):
                return None
            return open(path, "rb").read()

        def do_GET(self):
            hold("hold-get")
            p = urllib.parse.urlparse(self.path).path
            if p.startswith("/to-http/"):
                return self.answer(302, location="http://127.0.0.1:%d/%s" % (ports["plain"], p[len("/to-http/"):]))
            rest = p.lstrip("/")
            body = self.file(rest)
            if body is None:
                return self.answer(404)
            if self.file(rest + ".truncate") is not None:
                self.answer(200, body[:len(body) // 2], length=len(body))
                self.wfile.flush()
                self.close_connection = True
                return
            self.answer(200, body)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with lock:
                n = count[0]
                count[0] += 1
            head = self.path + "\n" + "".join("%s: %s\n" % (k.lower(), v) for k, v in self.headers.items())
            for ext, data in (("body", body), ("head", head.encode())):
                tmp = os.path.join(posts, "%d.%s.tmp" % (n, ext))
                open(tmp, "wb").write(data)
                os.rename(tmp, os.path.join(posts, "%d.%s" % (n, ext)))
            hold("hold")
            self.answer(status_for(n), b"answer")

    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(work, "site.pem"), os.path.join(work, "site.key"))
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ports["plain"] = plain.server_address[1]
    for server in (secure, plain):
        server.daemon_threads = True
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    print(secure.server_address[1], plain.server_address[1], flush=True)
    secure.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
