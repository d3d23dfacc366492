#!/usr/bin/python3
# Brings a copy of each translation in step with the code, as lupdate does for a
# translator, and fails on what the translator would still have to do: a text
# without its finished translation, a translation of a text the code no longer
# has, a plural form left empty, a translation that drops or adds a %1 or %n of its
# source, or loses the access key (&) its source has. A text the code marks that
# lupdate does not find (a call it cannot parse) fails too: it would stay Japanese.
# Arguments: lupdate, the source folder, the folder of the .ts files.
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

lupdate, sources, translations = sys.argv[1:4]
placeholder = re.compile(r"%(?:[1-9]|n)")
marked = re.compile(r'\b(?:translate|QT_TRANSLATE_NOOP)\(\s*"(\w+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)')
literal = re.compile(r'"((?:[^"\\]|\\.)*)"')
lineComment = re.compile(r"^\s*//.*$", re.M)


def markedTexts():
    """(context, source) of every text the code marks, its literals joined as C++ joins them."""
    texts = set()
    for path in glob.glob(os.path.join(sources, "**", "*.cpp"), recursive=True) + \
            glob.glob(os.path.join(sources, "**", "*.h"), recursive=True):
        with open(path, encoding="utf-8") as code:
            text = lineComment.sub("", code.read())
        for found in marked.finditer(text):
            joined = "".join(literal.findall(found.group(2)))
            source = joined.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
            texts.add((found.group(1), source))
    return texts


failures = []
work = tempfile.mkdtemp()
try:
    files = sorted(glob.glob(os.path.join(translations, "vellicot_*.ts")))
    if not files:
        failures.append("no translation in " + translations)
    for original in files:
        copy = os.path.join(work, os.path.basename(original))
        shutil.copy(original, copy)
        subprocess.run([lupdate, "-silent", "-source-language", "ja", "-locations", "none", "-extensions", "cpp,h",
                        sources, "-ts", copy], check=True)
        root = ET.parse(copy).getroot()
        found = {(context.findtext("name"), message.findtext("source"))
                 for context in root.iter("context") for message in context.iter("message")
                 if message.find("translation").get("type") not in ("vanished", "obsolete")}
        for context, source in sorted(markedTexts() - found):
            failures.append("%s: %s %r is marked in the code, but lupdate does not find it"
                            % (os.path.basename(original), context, source))
        count = 0
        for context in root.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                count += 1
                source = message.findtext("source")
                translation = message.find("translation")
                where = "%s: %s %r" % (os.path.basename(original), name, source)
                state = translation.get("type")
                if state in ("vanished", "obsolete"):
                    failures.append(where + ": translated, but no longer in the code")
                    continue
                if state == "unfinished":
                    failures.append(where + ": no finished translation")
                    continue
                forms = [form.text or "" for form in translation.iter("numerusform")]
                if message.get("numerus") != "yes":
                    forms = [translation.text or ""]
                for form in forms:
                    if not form:
                        failures.append(where + ": an empty translation")
                    elif sorted(placeholder.findall(form)) != sorted(placeholder.findall(source)):
                        failures.append(where + ": %r has other placeholders" % form)
                    elif "&" in source and "&" not in form:
                        failures.append(where + ": %r has no access key" % form)
        if count == 0:
            failures.append(os.path.basename(original) + ": no text found in " + sources)
finally:
    shutil.rmtree(work)
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print("every text translated in", ", ".join(os.path.basename(f) for f in files))
