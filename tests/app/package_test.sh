#!/usr/bin/env bash
# Makes the Debian package from a build in a scratch folder and checks that it holds
# the program and its decoders' module, its menu entry and KDE device action (both
# offering it for cards), icon, metadata and manual pages, and depends on what the
# window needs.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"; exit 1
fi
deb="$(ls "$scratch"/vellicot_*_amd64.deb)"
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
expected=(
  ./usr/bin/vellicot
  ./usr/lib/vellicot/modules/libvellicot-decoders.so
  ./usr/share/applications/vellicot.desktop
  ./usr/share/solid/actions/vellicot.desktop
  ./usr/share/metainfo/org.vellicot.vellicot.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/vellicot.svg
  ./usr/share/man/man1/vellicot.1.gz
  ./usr/share/man/ja/man1/vellicot.1.gz
  ./usr/share/doc/vellicot/copyright
  ./usr/share/doc/vellicot/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vellicot.png")
done
for file in "${expected[@]}"; do
  if ! grep -qxF "$file" <<< "$contents"; then echo "missing from the package: $file"; exit 1; fi
done
dpkg-deb -x "$deb" "$scratch/root"
for size in 16 24 32 48 64 128 256; do
  if ! file "$scratch/root/usr/share/icons/hicolor/${size}x${size}/apps/vellicot.png" | grep -q "PNG image data, $size x $size"; then
    echo "the ${size}-pixel icon is not a ${size} x ${size} picture"; exit 1
  fi
done
# The manual pages, in English and in Japanese (man -L ja), document the pattern.
for page in man1 ja/man1; do
  text="$(zcat "$scratch/root/usr/share/man/$page/vellicot.1.gz")" || { echo "the $page page is not gzipped"; exit 1; }
  for example in 'gge年m月d日          令和8年12月15日' "yyyy-mm-dd_hh'h'nn   2026-12-15_23h09" 'NewOnly' 'F5'; do
    if ! grep -qF "$example" <<< "$text"; then echo "the $page page lacks: $example"; exit 1; fi
  done
done
# The desktop offers the program for a camera card, and KDE for any mounted volume.
entry="$scratch/root/usr/share/applications/vellicot.desktop"
for line in 'MimeType=x-content/image-dcf;' 'Exec=vellicot %f'; do
  if ! grep -qxF "$line" "$entry"; then echo "the menu entry lacks $line"; exit 1; fi
done
action="$scratch/root/usr/share/solid/actions/vellicot.desktop"
for line in "X-KDE-Solid-Predicate=[ StorageVolume.ignored == false AND StorageVolume.usage == 'FileSystem' ]" \
            'Exec=vellicot %f' 'Name=Copy the photos with Vellicot' 'Name[ja]=Vellicot で写真をコピー'; do
  if ! grep -qxF "$line" "$action"; then echo "the Solid action lacks $line"; exit 1; fi
done
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libqt6dbus6 libjpeg62-turbo libsqlite3-0 libblkid1 libheif1 libavcodec59 libavformat59 qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic; do
  if ! grep -qE "(^|[ ,])$package([ ,(]|$)" <<< "$depends"; then echo "Depends lacks $package: $depends"; exit 1; fi
done
# Debian's own checker: no error and no warning, and none of the notes on a binary
# built without the hardening flags or a menu entry without keywords.
tags="$(lintian --display-info "$deb" 2>/dev/null)" || true
if grep -E '^[EW]: |^I: [^ ]+ (hardening-|desktop-entry-lacks-)' <<< "$tags"; then echo "lintian finds the above"; exit 1; fi
if ! grep -qxF "$(head -n 1 "$scratch/root/usr/share/doc/vellicot/copyright")" <<< "Vellicot"; then
  echo "the copyright file is missing"; exit 1
fi
recommends="$(dpkg-deb -f "$deb" Recommends)"
[ "$recommends" = "qt6-wayland, qt6-image-formats-plugins" ] || { echo "Recommends: $recommends"; exit 1; }
echo "$(basename "$deb"): ${#expected[@]} files in place, lintian clean; Depends: $depends"
