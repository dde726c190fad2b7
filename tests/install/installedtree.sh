#!/usr/bin/env bash
# The installed tree: the program runs from it and finds its resources there (not beside
# the build), and the launcher, metainfo and file type pass the desktop's own tools.
#   installedtree.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/home/.config" XDG_DOCUMENTS_DIR="$prefix/home/Documents"
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$prefix/bin/thesaro" --version | grep -q "Thesaro ME" || fail "--version"
# A project made from the installed template, opened and written out.
"$prefix/bin/thesaro" new "$HOME/Installed project.tdb" --title "Installed <title>" || fail "new project"
"$prefix/bin/thesaro" export essay-text "$HOME/Installed project.tdb" "$HOME/essay.txt" || fail "export"
grep -q "Installed <title>" "$HOME/essay.txt" || fail "the essay's title"
for f in newquenda.ndb quenda.mda "Quick Start.tdb" link.wav thesarohlp.html; do
  [ -f "$prefix/share/thesaro/$f" ] || fail "resource $f"
done
[ ! -e "$prefix/bin/quenda.mda" ] || fail "resources beside the installed program"

launcher="$prefix/share/applications/org.thesaro.ThesaroME.desktop"
desktop-file-validate "$launcher" || fail "desktop-file-validate"
# The launcher starts the installed program, by its full path.
grep -qx "Exec=\"$prefix/bin/thesaro\" %f" "$launcher" || fail "the launcher's Exec line"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.thesaro.ThesaroME.metainfo.xml" || fail "appstreamcli validate"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.thesaro.ThesaroME.svg" ] || fail "program icon"
[ -f "$prefix/share/icons/hicolor/scalable/mimetypes/application-x-thesaro-project.svg" ] || fail "project icon"
[ -f "$prefix/share/man/man1/thesaro.1" ] || fail "manual page"

# The file type as the desktop's database has it: *.tdb is a Thesaro ME project.
update-mime-database "$prefix/share/mime"
grep -qx "60:application/x-thesaro-project:\*.tdb" "$prefix/share/mime/globs2" || fail "the MIME glob"
grep -q "Thesaro ME project" "$prefix/share/mime/application/x-thesaro-project.xml" || fail "the MIME comment"
echo "installed tree ok"
