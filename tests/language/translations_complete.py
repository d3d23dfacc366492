#!/usr/bin/python3
# Brings a copy of each translation in step with the code, as lupdate does for a
# translator, and fails on what the translator would still have to do: a text
# without its finished translation, a translation of a text the code no longer
# has, a plural form left empty, a translation that drops or adds a %1 or %n of its
# source, or loses the access key (&) its source has.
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
