#!/usr/bin/env python3
"""Download throughput of the web side over loopback, beside the server's
own FTP RETR and Debian's nginx (sendfile on) serving the same file.

    bench/web_throughput.py build/bin/AmbrelFTPserver [size_mib] [clients] [runs]

One file of size_mib MiB: a single download with curl by HTTP from the web
side, by FTP RETR from the same program, and by HTTP from nginx; then
`clients` concurrent downloads of it from each HTTP server (total MiB/s).
Runs alternate between the servers; medians are printed."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, VD_READ  # noqa: E402

NGINX_CONF = """daemon off; worker_processes auto; pid {dir}/nginx.pid; error_log {dir}/error.log;
events {{ worker_connections 1024; }}
http {{ sendfile on; tcp_nopush on; access_log off;
  client_body_temp_path {dir}/body; proxy_temp_path {dir}/proxy; fastcgi_temp_path {dir}/fcgi;
  uwsgi_temp_path {dir}/uwsgi; scgi_temp_path {dir}/scgi;
  server {{ listen 127.0.0.1:{port}; root {root}; }} }}
"""


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def timed(commands):
    """Seconds until every command (run at once) has ended."""
    start = time.perf_counter()
    running = [subprocess.Popen(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for c in commands]
    if any(p.wait() != 0 for p in running):
        raise RuntimeError("a download failed: %s" % commands[0])
    return time.perf_counter() - start


def main():
    os.environ["AMBREL_BIN"] = sys.argv[1]
    size_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    clients = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    data = tempfile.mkdtemp(prefix="ambrel-bench-")
    os.chmod(data, 0o755)  # nginx's workers run as nobody and must read the file
    nginx = None
    program = None
    try:
        share = os.path.join(data, "share")
        os.makedirs(share)
        with open(os.path.join(share, "big.bin"), "wb") as f:
            block = os.urandom(1 << 20)
            for _ in range(size_mib):
                f.write(block)
        program = Program([("share", share, VD_READ)]).start()
        port = free_port()
        with open(os.path.join(data, "nginx.conf"), "w") as f:
            f.write(NGINX_CONF.format(dir=data, port=port, root=data))
        nginx = subprocess.Popen(["nginx", "-c", os.path.join(data, "nginx.conf"), "-p", data],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        urls = {"web": program.web_url("share/big.bin"), "ftp": program.url("share/big.bin"),
                "nginx": "http://127.0.0.1:%d/share/big.bin" % port}
        one = {name: [] for name in urls}
        many = {"web": [], "nginx": []}
        for _ in range(runs):
            for name, url in urls.items():
                one[name].append(size_mib / timed([["curl", "-sf", "-u", "a:b", "-o", "/dev/null", url]]))
            for name in many:
                seconds = timed([["curl", "-sf", "-o", "/dev/null", urls[name]]] * clients)
                many[name].append(clients * size_mib / seconds)
        for name, figures in one.items():
            print("one download, %-5s: %6.0f MiB/s" % (name, statistics.median(figures)))
        for name, figures in many.items():
            print("%d at once, %-5s: %6.0f MiB/s in total" % (clients, name, statistics.median(figures)))
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        if program:
            program.cleanup()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
