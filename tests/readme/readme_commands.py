#!/usr/bin/env python3
"""Every command the README shows is run as written, by this test or by CI.

The README's ```sh blocks are read line by line; each command must be named in
tests/readme/commands.txt with how it is run (every command of a block the
same way: a block runs as one script, in order, in one scratch folder):

  run            here: in a scratch folder, and it must succeed
  starts         here: it must still be running (or have succeeded) after a while
  window         here, under a virtual X display: the game must show its window
  ci-run, ci-starts, ci-window
                 the same, by CI (.ci/run calls this script with --ci) after the
                 test command, with the real HOME (its caches) and the builds it made
  ci-itself      what CI is (.ci/run runs it)

A scratch folder stands in for the repository root: build/ is the build under
test, the source folders are linked in, and HOME and XDG_DATA_HOME point into
the scratch folder, so no command reaches a player's own save. A README command
that is not in the list, or a listed one the README no longer shows, fails.

To add one: put it in the README inside a ```sh block, and a line
"<how> <the command exactly as written>" into commands.txt.

usage: readme_commands.py SOURCE_DIR BUILD_DIR [--ci]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KINDS = {"run", "starts", "window", "ci-run", "ci-starts", "ci-window", "ci-itself"}
WINDOW_SHOWN = "renderer:"  # what the game logs once its window draws


def readme_blocks(readme):
    blocks, block = [], None
    with open(readme, encoding="utf-8") as f:
        for line in f:
            text = line.strip()
            if text.startswith("```"):
                if block is None and text == "```sh":
                    block = []
                elif block is not None:
                    blocks.append(block)
                    block = None
                continue
            if block is not None and text and not text.startswith("#"):
                block.append(text)
    return [b for b in blocks if b]


def registry(path):
    entries = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            how, _, command = line.strip().partition(" ")
            how, _, seconds = how.partition(":")
            if how not in KINDS:
                sys.exit(f"{path}:{n}: unknown kind '{how}'")
            entries[command.strip()] = (how, int(seconds) if seconds else None)
    return entries


def scratch_root(source, build, in_ci):
    # In CI the scratch folder sits inside the clone (hidden, so it links nothing of
    # itself), under the ccache base folder .ci/run sets: the play command's build
    # then finds the test command's objects in the cache.
    root = tempfile.mkdtemp(prefix=".vex-readme-", dir=source if in_ci else None)
    for name in os.listdir(source):
        if name.startswith(".") or name in ("debian", "scripts"):
            continue
        # In CI the test command's other builds are there to be used (build-web/).
        if name.startswith("build") and not (in_ci and name not in ("build", "build-release")):
            continue
        os.symlink(os.path.join(source, name), os.path.join(root, name))
    os.symlink(build, os.path.join(root, "build"))
    # The scripts as they are, but for the build step the long-run scripts take
    # first: build/ is the build under test, already made (and not to be
    # reconfigured from here).
    os.makedirs(os.path.join(root, "scripts"))
    for name in os.listdir(os.path.join(source, "scripts")):
        target = os.path.join(root, "scripts", name)
        if name == "build.sh":
            with open(target, "w") as f:
                f.write("#!/usr/bin/env bash\n# build/ is the build under test: already made.\n")
        else:
            os.symlink(os.path.join(source, "scripts", name), target)
    home = os.path.join(root, "home")
    os.makedirs(home)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"), SDL_AUDIODRIVER="dummy")
    if not in_ci:
        env["HOME"] = home
    return root, env


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def run_one(commands, how, seconds, root, env):
    script = "set -e\n" + "\n".join(commands) + "\n"
    command = ["bash", "-c", script]
    if how == "window":
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"] + command
    log = os.path.join(root, "command.log")
    with open(log, "w") as out:
        proc = subprocess.Popen(command, cwd=root, env=env, stdout=out,
                                stderr=subprocess.STDOUT, start_new_session=True)
        limit = seconds or (300 if how == "run" else 20)
        deadline = time.time() + limit
        ok, why = False, ""
        while time.time() < deadline:
            code = proc.poll()
            if code is not None:
                ok, why = code == 0, f"exit status {code}"
                break
            if how == "window" and WINDOW_SHOWN in open(log, errors="replace").read():
                ok, why = True, "window shown"
                break
            time.sleep(0.2)
        else:
            if how == "starts":
                ok, why = True, f"still running after {limit} s"
            else:
                why = f"no {'window' if how == 'window' else 'exit'} within {limit} s"
        stop(proc)
    text = open(log, errors="replace").read()
    return ok, why, text


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    in_ci = "--ci" in sys.argv[3:]
    here = os.path.dirname(os.path.abspath(__file__))
    blocks = readme_blocks(os.path.join(source, "README.md"))
    shown = [c for b in blocks for c in b]
    listed = registry(os.path.join(here, "commands.txt"))
    failures = [f"README command not in tests/readme/commands.txt: {c}"
                for c in shown if c not in listed]
    failures += [f"commands.txt names a command the README no longer shows: {c}"
                 for c in listed if c not in shown]
    for block in blocks:
        kinds = {listed[c] for c in block if c in listed}
        if len(kinds) != 1 or len(block) != sum(c in listed for c in block):
            if len(kinds) > 1:
                failures.append(f"one block, several kinds: {block}")
            continue
        how, seconds = kinds.pop()
        if how == "ci-itself" or how.startswith("ci-") != in_ci:
            continue
        how = how.removeprefix("ci-")
        root, env = scratch_root(source, build, in_ci)
        try:
            ok, why, text = run_one(block, how, seconds, root, env)
        finally:
            shutil.rmtree(root, ignore_errors=True)
        print(f"{'ok  ' if ok else 'FAIL'} [{how}] {' && '.join(block)}: {why}")
        if not ok:
            failures.append(f"{block}: {why}\n{text[-3000:]}")
    for f in failures:
        print("readme_commands: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
