"""The test server as a child process of a test, and the configuration of
the end-to-end environment (KOLVO_E2E_DIR) that the tests connect through."""
import os
import signal
import socket
import subprocess
import tempfile
import time


def environment_dir():
    return os.environ["KOLVO_E2E_DIR"]


def fixture_endpoint():
    """host:port of the shared test server of the environment."""
    with open(os.path.join(environment_dir(), "ports")) as f:
        for line in f:
            words = line.split()
            if words[:2] == ["host", "0"]:
                return words[2]
    raise RuntimeError("no host in the ports file")


def closed_endpoint():
    """A socket bound to a free loopback port that never listens, and its
    "host:port": while the socket stays open, nothing else can listen there
    and every connect to it is refused."""
    closed = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    closed.bind(("127.0.0.1", 0))
    return closed, "%s:%d" % closed.getsockname()


def connection_string(servers, **extra):
    """A connection string that names the driver and every key itself."""
    keys = {"DRIVER": "{PelloxODBC}", "SERVER": servers, "DATABASE": "pellox", "UID": "pellox", "PWD": "pellox"}
    keys.update(extra)
    return ";".join("%s=%s" % item for item in keys.items())


class ServerProcess:
    """pellox-testserver started with the given options (the sample database
    always), its hosts and control channel read from its ports file."""

    def __init__(self, *options):
        self.directory = tempfile.mkdtemp(prefix="pellox-e2e-")
        ports = os.path.join(self.directory, "ports")
        self.process = subprocess.Popen(
            [os.environ["KOLVO_E2E_SERVER"], "--sql", os.environ["KOLVO_E2E_SAMPLE"], "--ports-file", ports]
            + list(options),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.directory, "server.log"), "w"),
            stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while not os.path.exists(ports):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the test server did not start: " + self.log())
            time.sleep(0.05)
        self.hosts = []
        self.control = None
        with open(ports) as f:
            for line in f:
                words = line.split()
                if words[0] == "host":
                    self.hosts.append(words[2])
                elif words[0] == "control":
                    self.control = words[1]

    def log(self):
        with open(os.path.join(self.directory, "server.log")) as f:
            return f.read()

    def command(self, text):
        """One control command; its reply without "OK"."""
        address, port = self.control.rsplit(":", 1)
        with socket.create_connection((address, int(port)), timeout=60) as s:
            s.sendall(text.encode() + b"\n")
            reply = s.makefile().readline().strip()
        if not reply.startswith("OK"):
            raise RuntimeError("%s: %s" % (text, reply))
        return reply[2:].strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for name in os.listdir(self.directory):
            os.unlink(os.path.join(self.directory, name))
        os.rmdir(self.directory)
