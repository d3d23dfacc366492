#!/usr/bin/python3
# Reads the real program's accessibility tree over the accessibility bus as a
# screen reader does (pyatspi), in an X server on a private session bus (run it
# through dbus-run-session and on_x_server.sh):
# - the window is a frame, every control has its name in the window's language (the
#   second argument, ja or en), either its own or through the label that names it (a
#   drop-down box's own name is its current item);
# - the folder-pattern box is named by its visible label, whose text stays;
# - Enter copies a photo, and the result is announced: a notification named with
#   the status line appears, as a screen reader speaks it.
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

binary = sys.argv[1]
english = sys.argv[2] == "en"
work = tempfile.mkdtemp()
os.makedirs(os.path.join(work, "card/DCIM/100TEST"))
os.makedirs(os.path.join(work, "photos"))
with open(os.path.join(work, "card/DCIM/100TEST/IMG_0001.JPG"), "wb") as photo:
    photo.write(os.urandom(100000))
shutil.copy(binary, os.path.join(work, "vellicot"))
with open(os.path.join(work, "vellicot.ini"), "w") as settings:
    settings.write("[PATH]\nSaveFolder=%s/photos\nLoadFolder=%s/card/DCIM/100TEST\n" % (work, work))
environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
environment.pop("QT_QPA_PLATFORM", None)
program = subprocess.Popen(["./vellicot"], cwd=work, env=environment)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def application():
    for _ in range(300):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "vellicot" and app.childCount > 0:
                return app
        time.sleep(0.1)
    sys.exit("the program never showed on the accessibility bus")


def labelledBy(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def spoken(node):
    """What names a control: its own name, else the labels that name it."""
    return labelledBy(node)[0] if node.getRole() == pyatspi.ROLE_COMBO_BOX else node.name


try:
    window = application()[0]
    if window.getRole() != pyatspi.ROLE_FRAME or window.name != "Vellicot ver.0.11":
        fail("the window is a %s named %r" % (window.getRoleName(), window.name))
    controls = [window[i] for i in range(window.childCount)]
    byRole = {}
    for control in controls:
        if control.getState().contains(pyatspi.STATE_SHOWING):
            byRole.setdefault(control.getRoleName(), []).append(spoken(control))
    expected = {
        "combo box": ["カードのドライブ", "コピー先のドライブ", "ファイルの種類"],
        "list": ["カードのフォルダ", "コピー先のフォルダ", "ファイル一覧"],
        "text": ["フォルダ書式"],
        "progress bar": ["コピーの進み具合"],
        "image": ["コピー先ディスク", "メモリカード", "リスト更新"],
        "filler": ["画像プレビュー"],
        "check box": ["バックアップ", "プレビュー", "全てコピーする", "撮影日ごとのフォルダに分ける"],
        "push button": [">> コピー(C)", "バックアップ先のフォルダを選ぶ", "カードから消去", "カードを取り出す", "終了(Q)"],
    }
    if english:
        expected = {
            "combo box": ["Card drive", "Destination drive", "File type"],
            "list": ["Card folders", "Destination folders", "Files"],
            "text": ["Folder name pattern"],
            "progress bar": ["Copy progress"],
            "image": ["Destination disk", "Memory card", "Refresh the list"],
            "filler": ["Picture preview"],
            "check box": ["Backup", "Preview", "Copy all", "One folder per shooting day"],
            "push button": [">> Copy", "Choose the backup folder", "Erase from the card", "Eject the card", "Quit"],
        }
    for role, names in expected.items():
        if sorted(byRole.get(role, [])) != sorted(names):
            fail("%s: %s, not %s" % (role, sorted(byRole.get(role, [])), sorted(names)))
    pattern = [c for c in controls if c.getRole() == pyatspi.ROLE_TEXT][0]
    if labelledBy(pattern) != ["Pattern:" if english else "フォルダ書式："]:
        fail("the pattern box is labelled by %s" % labelledBy(pattern))

    announced = []

    def heard(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            announced.append(event.source.name)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
    GLib.timeout_add(500, lambda: subprocess.run(["xdotool", "search", "--sync", "--name", "^Vellicot ver",
                                                    "windowfocus", "--sync", "key", "Return"]) and False)
    GLib.timeout_add(30000, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    result = "Copied 1 file." if english else "1個のファイルをコピーしました。"
    if announced != [result]:
        fail("announced %s" % announced)
    status = [c.name for c in controls if c.getRole() == pyatspi.ROLE_LABEL and c.name.startswith(result)]
    if status != [result + (" · Every photo of the card is copied" if english else "　すべてコピー済み")]:
        fail("the status line reads %s" % status)
finally:
    program.terminate()
    program.wait()
    shutil.rmtree(work)
if failures:
    sys.exit(1)
print("every control named, the window a frame, the result announced, in", sys.argv[2])
