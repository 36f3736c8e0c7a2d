#!/usr/bin/python3
"""The worked example of docs/adding-a-lock.md as a game of its own.

Its hand-written steps are data, lock_example/steps.json; apply() performs
them on a repository (a copy in tests/content/lock_example_test.py). Run as a
program (by the build, cmake/LockExample.cmake), it writes a folder OUT that
the example game is built and run from, a partial copy of the repository:

  - the files the steps edit, edited, at their paths in the repository;
  - the folders given by --folder (the libraries whose generated/ includes the
    content tool rewrites), copied but for their generated/ files;
  - content/, copied;
  - then every output of the content tool, run with OUT/tools/content as its
    extra input folder and OUT as its output root.

A file is written only when its text changes, so a build recompiles only
what the example changes. It fails when a source outside those folders
includes what the example changes: that library would have to be built again
as well, and the example would mix two versions of one class.

    lock_example_build.py --out OUT --folder src/game/locks --folder src/game/rooms --stamp FILE
"""
from __future__ import annotations

import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys

import jsonpatch

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = pathlib.Path(__file__).resolve().parent / "lock_example"
STEPS = EXAMPLE / "steps.json"


class StepError(ValueError):
    pass


def steps() -> list[dict]:
    return json.loads(STEPS.read_text(encoding="utf-8"))["steps"]


def hand_written_files() -> list[str]:
    """The files the walk-through writes by hand, in the order it first touches them."""
    return list(dict.fromkeys(s["file"] for s in steps()))


def _apply_one(step: dict, text: str | None) -> str:
    where = "lock_example/steps.json: %s" % step["file"]
    if "new" in step:
        if text is not None:
            raise StepError(where + ": a new file, but the repository has it already")
        return (EXAMPLE / step["new"]).read_text(encoding="utf-8")
    if text is None:
        raise StepError(where + ": no such file in the repository")
    if "patch" in step:
        try:
            data = jsonpatch.apply_patch(json.loads(text), step["patch"])
        except (jsonpatch.JsonPatchException, jsonpatch.JsonPointerException) as e:
            raise StepError("%s: %s" % (where, e)) from e
        return json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    if "insert" in step:
        lines = text.splitlines(keepends=True)
        at = next((i for i, line in enumerate(lines) if step["after"] in line), None)
        if at is None:
            raise StepError("%s: no line holds %r" % (where, step["after"]))
        return "".join(lines[:at + 1] + [line + "\n" for line in step["insert"]] + lines[at + 1:])
    raise StepError(where + ": a step is new, patch or after/insert")


def apply(source: pathlib.Path, dest: pathlib.Path) -> dict[str, str]:
    """Performs the steps on the repository at source, writing each edited
    file at its path under dest (dest may be source). Returns the edited texts."""
    texts: dict[str, str] = {}
    for step in steps():
        rel = step["file"]
        before = texts.get(rel)
        if before is None and (source / rel).exists():
            before = (source / rel).read_text(encoding="utf-8")
        texts[rel] = _apply_one(step, before)
    for rel, text in texts.items():
        write_if_changed(dest / rel, text.encode("utf-8"))
    return texts


def write_if_changed(path: pathlib.Path, data: bytes) -> None:
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def mirror(source: pathlib.Path, dest: pathlib.Path, keep) -> None:
    """Makes dest a copy of source, but for the files keep(rel) says are not the copy's."""
    wanted = set()
    for path in source.rglob("*"):
        if path.is_dir():
            continue
        rel = path.relative_to(source).as_posix()
        wanted.add(rel)
        if keep(rel):
            continue
        target = dest / rel
        st = path.stat()
        if target.exists() and target.stat().st_size == st.st_size and target.stat().st_mtime_ns == st.st_mtime_ns:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(path, target)
    if dest.exists():
        for path in dest.rglob("*"):
            rel = path.relative_to(dest).as_posix()
            if path.is_file() and rel not in wanted and not keep(rel):
                path.unlink()


INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def includers_outside(changed: set[str], folders: list[str]) -> list[str]:
    """The sources under src/ outside folders that include, directly or not, a changed file."""
    sources = {p.relative_to(ROOT).as_posix(): p for p in (ROOT / "src").rglob("*")
               if p.suffix in (".cpp", ".hpp", ".h", ".inc") and "generated" not in p.parts}
    includes = {rel: INCLUDE.findall(p.read_text(encoding="utf-8", errors="replace")) for rel, p in sources.items()}

    def names(rel: str, inc: str, target: str) -> bool:
        if "/" not in inc:  # a sibling
            return target == str(pathlib.PurePosixPath(rel).parent / inc)
        return target.endswith("/" + inc)

    reached = set(changed)
    grew = True
    while grew:
        grew = False
        for rel, incs in includes.items():
            if rel not in reached and any(names(rel, inc, t) for inc in incs for t in reached):
                reached.add(rel)
                grew = True
    inside = tuple(f.rstrip("/") + "/" for f in folders)
    return sorted(r for r in reached - changed if r in sources and not r.startswith(inside))


def build(out: pathlib.Path, folders: list[str]) -> None:
    edited = apply(ROOT, out)
    for folder in folders:
        mirror(ROOT / folder, out / folder,
               lambda rel, f=folder: rel.split("/")[0] == "generated" or f + "/" + rel in edited)
    mirror(ROOT / "content", out / "content", lambda rel: False)
    tool = subprocess.run([sys.executable, str(ROOT / "tools" / "content"), "--input", str(out / "tools" / "content"),
                           "--out", str(out)], capture_output=True, text=True)
    if tool.returncode != 0:
        raise StepError("tools/content on the example:\n" + tool.stderr)
    written = {p.relative_to(out).as_posix() for p in (out / "src").rglob("generated/*") if p.is_file()}
    stray = sorted(w for w in written if not any(w.startswith(f.rstrip("/") + "/generated/") for f in folders))
    if stray:
        raise StepError("the content tool writes %s, outside the folders the example game builds again (%s)"
                        % (", ".join(stray), ", ".join(folders)))
    changed = written | {rel for rel in edited if rel.startswith("src/")}
    outside = includers_outside(changed, folders)
    if outside:
        raise StepError("%s include what the example changes (%s): build their libraries again for the example "
                        "game too (cmake/LockExample.cmake)" % (", ".join(outside), ", ".join(sorted(changed))))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--folder", action="append", default=[])
    ap.add_argument("--stamp")
    args = ap.parse_args()
    try:
        build(pathlib.Path(args.out), args.folder)
    except StepError as e:
        print("lock_example_build: %s" % e, file=sys.stderr)
        return 1
    if args.stamp:
        pathlib.Path(args.stamp).write_text("")
    return 0


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    sys.exit(main())
