#!/usr/bin/env python3
"""RETR and STOR of one file over explicit FTPS (PROT P): the program against
the servers that speak TLS (vsftpd, pure-ftpd, proftpd with mod_tls), all on
loopback, all driven by curl.

    bench/tls_throughput.py build/bin/AmbrelFTPserver [size_mib] [runs]

Every server gets an ECDSA P-256 certificate and serves one folder
read-write to anonymous users; curl verifies nothing and resumes the control
session on the data connection. Runs alternate between the servers so that a
busy machine hurts all alike; prints the median MiB/s per server and
direction and the median of the per-run ratios to the best peer. Needs root,
vsftpd, and pure-ftpd and proftpd where shared/bench's setup.sh puts them
($FTP_BENCH_HOME/.peers); proftpd's mod_tls comes from Debian's
proftpd-mod-crypto, fetched into $FTP_BENCH_HOME/tls-peers on first use.
A peer that is missing is left out."""

import glob
import grp
import os
import pwd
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
BENCH_HOME = os.environ.get("FTP_BENCH_HOME", "/var/tmp/ftp-bench")
PEERS = os.path.join(BENCH_HOME, ".peers")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True)
    return time.perf_counter() - start


def find(name):
    return shutil.which(name, path=os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", PEERS + "/usr/sbin"]))


def make_certificate(work):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-keyout", work + "/peer.key", "-out", work + "/peer.crt", "-days", "2", "-subj", "/CN=localhost"],
                   check=True, capture_output=True)
    return work + "/peer.crt", work + "/peer.key"


def run_until_listening(argv, port, name):
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return process
        except OSError:
            if process.poll() is not None:
                raise RuntimeError(name + " did not start: " + process.stderr.read().decode())
            time.sleep(0.05)
    raise RuntimeError(name + " did not start")


def vsftpd(work, root, port, cert, key):
    empty = os.path.join(work, "empty")
    os.makedirs(empty, exist_ok=True)
    options = {
        "listen": "YES", "listen_ipv6": "NO", "background": "NO", "listen_address": "127.0.0.1",
        "listen_port": str(port), "anonymous_enable": "YES", "local_enable": "NO", "no_anon_password": "YES",
        "anon_root": root, "allow_writeable_chroot": "YES", "write_enable": "YES", "anon_upload_enable": "YES",
        "anon_other_write_enable": "YES", "anon_world_readable_only": "NO", "pasv_enable": "YES",
        "xferlog_enable": "NO", "syslog_enable": "NO", "secure_chroot_dir": empty, "use_sendfile": "YES",
        "ssl_enable": "YES", "allow_anon_ssl": "YES", "force_anon_logins_ssl": "YES", "force_anon_data_ssl": "YES",
        "rsa_cert_file": cert, "rsa_private_key_file": key, "ssl_ciphers": "HIGH",
        "require_ssl_reuse": "YES", "seccomp_sandbox": "NO",
    }
    conf = os.path.join(work, "vsftpd.conf")
    with open(conf, "w") as f:
        f.writelines("%s=%s\n" % kv for kv in options.items())
    return [find("vsftpd"), conf]


def pure_ftpd(work, root, port, cert, key):
    # Its anonymous root is the ftp user's home: the folder is mounted over it
    # in a mount namespace of its own, as shared/bench does.
    home = pwd.getpwnam("ftp").pw_dir
    script = 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", script, "sh", root, home,
            find("pure-ftpd"), "-S", "127.0.0.1,%d" % port, "-e", "-H", "-f", "none", "-A",
            "-Y", "2", "-2", "%s,%s" % (cert, key), "-g", os.path.join(work, "pure-ftpd.pid")]


def mod_tls_folder():
    """proftpd's modules with mod_tls beside them, from Debian's package."""
    folder = os.path.join(BENCH_HOME, "tls-peers")
    modules = os.path.join(folder, "root", "usr", "lib", "proftpd")
    if not os.path.exists(os.path.join(modules, "mod_tls.so")):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["apt-get", "download", "proftpd-mod-crypto"], cwd=folder, check=True, capture_output=True)
        deb = glob.glob(os.path.join(folder, "proftpd-mod-crypto_*.deb"))[0]
        subprocess.run(["dpkg", "-x", deb, os.path.join(folder, "root")], check=True)
    return modules


def proftpd(work, root, port, cert, key):
    ftp = pwd.getpwnam("ftp")
    nobody = pwd.getpwnam("nobody")
    text = """ServerType standalone
ServerName "proftpd bench"
DefaultAddress 127.0.0.1
SocketBindTight on
Port {port}
UseIPv6 off
User {nobody}
Group {nogroup}
PidFile {wd}/proftpd.pid
ScoreboardFile {wd}/proftpd.scoreboard
SystemLog none
TransferLog none
WtmpLog off
UseReverseDNS off
RequireValidShell off
AllowOverwrite on
UseSendfile on
ModulePath {modules}
LoadModule mod_tls.c
<IfModule mod_delay.c>
  DelayEngine off
</IfModule>
<IfModule mod_auth_pam.c>
  AuthPAM off
</IfModule>
<IfModule mod_ctrls.c>
  ControlsEngine off
</IfModule>
TLSEngine on
TLSRequired on
TLSProtocol TLSv1.2 TLSv1.3
TLSECCertificateFile {cert}
TLSECCertificateKeyFile {key}
TLSVerifyClient off
<Anonymous {root}>
  User {ftpuser}
  Group {ftpgroup}
  UserAlias anonymous {ftpuser}
  AnonRequirePassword off
  RequireValidShell off
  <Limit WRITE>
    AllowAll
  </Limit>
</Anonymous>
""".format(port=port, wd=work, root=root, modules=mod_tls_folder(), cert=cert, key=key,
           nobody=nobody.pw_name, nogroup=grp.getgrgid(nobody.pw_gid).gr_name,
           ftpuser=ftp.pw_name, ftpgroup=grp.getgrgid(ftp.pw_gid).gr_name)
    conf = os.path.join(work, "proftpd.conf")
    with open(conf, "w") as f:
        f.write(text)
    os.chmod(conf, 0o600)
    return [find("proftpd"), "-n", "-q", "-c", conf]


PEER_STARTS = {"vsftpd": vsftpd, "pure-ftpd": pure_ftpd, "proftpd": proftpd}


def start_peers(work, root):
    """The peers that are installed and start, each as (process, url)."""
    cert, key = make_certificate(work)
    running = {}
    for name, start in PEER_STARTS.items():
        if not find(name):
            print("%s: not installed, left out" % name, file=sys.stderr)
            continue
        port = free_port()
        peer_work = os.path.join(work, name)
        os.makedirs(peer_work)
        os.chmod(peer_work, 0o755)
        try:
            argv = start(peer_work, root, port, cert, key)
            running[name] = (run_until_listening(argv, port, name), "ftp://127.0.0.1:%d/" % port)
        except (RuntimeError, subprocess.CalledProcessError, KeyError, IndexError) as e:
            print("%s: %s; left out" % (name, e), file=sys.stderr)
    return running


def measure(urls, root, source, size_mib, runs):
    figures = {(server, way): [] for server in urls for way in ("RETR", "STOR")}
    for _ in range(runs):
        for server, url in urls.items():
            down = timed(CURL + ["-o", "/dev/null", url + "big.bin"])
            up = timed(CURL + ["-T", source, url + "up/%s.bin" % server])
            if os.path.getsize(os.path.join(root, "up", "%s.bin" % server)) != size_mib << 20:
                raise RuntimeError(server + ": the upload arrived incomplete")
            os.remove(os.path.join(root, "up", "%s.bin" % server))
            figures[(server, "RETR")].append(size_mib / down)
            figures[(server, "STOR")].append(size_mib / up)
    return figures


def print_table(figures, servers, size_mib):
    peers = [s for s in servers if s != "ambrel"]
    print("| %d MiB over TLS (PROT P), MiB/s | %s | ambrel / best peer |" % (size_mib, " | ".join(servers)))
    print("|---" * (len(servers) + 2) + "|")
    for way in ("RETR", "STOR"):
        medians = {s: statistics.median(figures[(s, way)]) for s in servers}
        best = max(peers, key=lambda s: medians[s])
        mine, theirs = figures[("ambrel", way)], figures[(best, way)]
        ratio = statistics.median(a / b for a, b in zip(mine, theirs))
        cells = " | ".join("%.0f" % medians[s] for s in servers)
        print("| %s | %s | %.2f (%s) |" % (way, cells, ratio, best))


def main():
    os.environ["AMBREL_BIN"] = sys.argv[1]
    size_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = tempfile.mkdtemp(prefix="ambrel-tls-bench-")
    os.chmod(work, 0o755)  # the peers serve as the ftp user
    peers = {}
    program = None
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
        peers = start_peers(work, root)
        if not peers:
            raise SystemExit("no peer that speaks TLS could be started")
        urls = {"ambrel": program.url("bench/")}
        urls.update({name: url for name, (_, url) in peers.items()})
        print_table(measure(urls, root, source, size_mib, runs), list(urls), size_mib)
    finally:
        for process, _ in peers.values():
            process.terminate()
            process.wait(timeout=10)
        if program:
            program.cleanup()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
