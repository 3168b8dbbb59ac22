#!/usr/bin/python3
"""Gathers the resources the browser build packs beside its program.

    gather_res.py RES_DIR OUT_DIR [--stamp FILE]

copies RES_DIR to OUT_DIR without what the page never shows (the AAC twin of the music: the
browser plays the Ogg one), recompresses every PNG losslessly with optipng, which packs
cairo's pictures into about a fifth fewer bytes (the pixels stay as they are), and puts an
Ogg Vorbis twin in place of every WAV effect (oggenc, about a quarter of the bytes; the
engine plays a sound's Ogg twin where its own file is not there). Without optipng the
pictures are copied as they are; without oggenc the WAVs are.
"""
import argparse
import os
import shutil
import subprocess

LEFT_OUT = {os.path.join("birds_sfx", "bg_music.m4a")}
# Short effects keep their sound at this quality; the music is encoded already.
OGG_QUALITY = "3"


def run_all(commands, jobs):
    """Runs the commands, at most `jobs` at a time, and fails if one fails."""
    running = []
    for command in commands:
        if len(running) >= jobs and running.pop(0).wait() != 0:
            raise SystemExit("a resource tool failed")
        running.append(subprocess.Popen(command))
    if any(p.wait() != 0 for p in running):
        raise SystemExit("a resource tool failed")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("res")
    ap.add_argument("out")
    ap.add_argument("--stamp")
    args = ap.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    optipng, oggenc = shutil.which("optipng"), shutil.which("oggenc")
    pictures, commands = [], []
    for folder, _, names in os.walk(args.res):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), args.res)
            if rel in LEFT_OUT:
                continue
            source, target = os.path.join(folder, name), os.path.join(args.out, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if name.endswith(".wav") and oggenc:
                commands.append([oggenc, "-Q", "-q", OGG_QUALITY, "-o",
                                 target[:-len(".wav")] + ".ogg", source])
                continue
            shutil.copyfile(source, target)
            if name.endswith(".png"):
                pictures.append(target)
    jobs = max(1, int(os.environ.get("VEX_JOBS", os.cpu_count() or 1)))
    if optipng and pictures:
        commands += [[optipng, "-quiet", "-o2", "-strip", "all"] + pictures[i::jobs]
                     for i in range(min(jobs, len(pictures)))]
    run_all(commands, jobs)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("resources\n")


if __name__ == "__main__":
    main()
