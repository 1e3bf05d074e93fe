#!/usr/bin/env python3
"""RETR and STOR of one file over explicit FTPS (PROT P): the program against
vsftpd with ssl_enable=YES, both on loopback, both driven by curl.

    bench/tls_throughput.py build/bin/AmbrelFTPserver [size_mib] [runs]

Both servers get an ECDSA P-256 certificate and serve one folder read-write
to anonymous users; curl verifies nothing and resumes the control session on
the data connection. Runs alternate between the servers so that a busy
machine hurts both alike; prints the median MiB/s per server and direction
and the median of the per-run ratios. Needs vsftpd (bench setup) and root."""

import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Program, VD_FULLCONTROL, VD_READ  # noqa: E402

CURL = ["curl", "-s", "--ssl-reqd", "-k", "-u", "anonymous:bench@example.org", "--max-time", "600"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True)
    return time.perf_counter() - start


def start_vsftpd(work, root, port):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-keyout", work + "/v.key", "-out", work + "/v.crt", "-days", "2", "-subj", "/CN=localhost"],
                   check=True, capture_output=True)
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    options = {
        "listen": "YES", "listen_ipv6": "NO", "background": "NO", "listen_address": "127.0.0.1",
        "listen_port": str(port), "anonymous_enable": "YES", "local_enable": "NO", "no_anon_password": "YES",
        "anon_root": root, "allow_writeable_chroot": "YES", "write_enable": "YES", "anon_upload_enable": "YES",
        "anon_other_write_enable": "YES", "anon_world_readable_only": "NO", "pasv_enable": "YES",
        "xferlog_enable": "NO", "syslog_enable": "NO", "secure_chroot_dir": empty, "use_sendfile": "YES",
        "ssl_enable": "YES", "allow_anon_ssl": "YES", "force_anon_logins_ssl": "YES", "force_anon_data_ssl": "YES",
        "rsa_cert_file": work + "/v.crt", "rsa_private_key_file": work + "/v.key", "ssl_ciphers": "HIGH",
        "require_ssl_reuse": "YES", "seccomp_sandbox": "NO",
    }
    conf = os.path.join(work, "vsftpd.conf")
    with open(conf, "w") as f:
        f.writelines("%s=%s\n" % kv for kv in options.items())
    process = subprocess.Popen(["vsftpd", conf], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return process
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("vsftpd did not start: " + process.stderr.read().decode() if process.poll() is not None else "vsftpd did not start")


def main():
    os.environ["AMBREL_BIN"] = sys.argv[1]
    size_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = tempfile.mkdtemp(prefix="ambrel-tls-bench-")
    os.chmod(work, 0o755)  # vsftpd serves as the ftp user
    vsftpd = program = None
    try:
        root = os.path.join(work, "root")
        # vsftpd refuses an anonymous root that its user may write to.
        os.makedirs(os.path.join(root, "up"))
        os.chmod(os.path.join(root, "up"), 0o777)
        source = os.path.join(work, "source.bin")
        with open(source, "wb") as f:
            block = os.urandom(1 << 20)
            for _ in range(size_mib):
                f.write(block)
        shutil.copy(source, os.path.join(root, "big.bin"))
        os.chmod(os.path.join(root, "big.bin"), 0o644)
        program = Program([("bench", root, VD_READ | VD_FULLCONTROL)], text_settings="[TLS]\nEnabled=1\n").start()
        vsftpd_port = free_port()
        vsftpd = start_vsftpd(work, root, vsftpd_port)
        urls = {"ambrel": program.url("bench/"), "vsftpd": "ftp://127.0.0.1:%d/" % vsftpd_port}
        figures = {(server, way): [] for server in urls for way in ("RETR", "STOR")}
        for _ in range(runs):
            for server, url in urls.items():
                down = timed(CURL + ["-o", "/dev/null", url + "big.bin"])
                up = timed(CURL + ["-T", source, url + "up/%s.bin" % server])
                os.remove(os.path.join(root, "up", "%s.bin" % server))
                figures[(server, "RETR")].append(size_mib / down)
                figures[(server, "STOR")].append(size_mib / up)
        print("| %d MiB over TLS (PROT P), MiB/s | ambrel | vsftpd | ambrel / vsftpd |" % size_mib)
        print("|---|---|---|---|")
        for way in ("RETR", "STOR"):
            mine, theirs = figures[("ambrel", way)], figures[("vsftpd", way)]
            ratio = statistics.median(a / b for a, b in zip(mine, theirs))
            print("| %s | %.0f | %.0f | %.2f |" % (way, statistics.median(mine), statistics.median(theirs), ratio))
    finally:
        if vsftpd:
            vsftpd.terminate()
            vsftpd.wait(timeout=10)
        if program:
            program.cleanup()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
