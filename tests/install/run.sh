#!/usr/bin/env bash
# Packs a built tree into its Debian package, installs the package and starts the installed
# program as an ordinary user under Xvfb: the main window must appear with the start page from
# the program folder, and View Below Without Saving Changes must write its preview copy into the
# user's data folder, since an installed program's folder cannot be written.
# With CI=true (a machine thrown away afterwards) the package is installed with apt; otherwise it
# is unpacked into a scratch folder and the system is left untouched.
# Usage: run.sh BUILD_DIR CPACK VERSION, VERSION as --version shows it.
set -euo pipefail

build=$(cd "$1" && pwd)
cpack=$2
shown_version=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrakite-install.XXXXXX")
cleanup() { chmod -R u+w "$scratch" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
chmod 755 "$scratch"

# The package.
deb=$("$cpack" --config "$build/CPackConfig.cmake" | sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p')
[ -f "$deb" ] || fail "cpack made no package"
echo "Package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The browser engine's helper process is not linked, yet nothing is shown without it; nor are the
# narrow fonts that the windows fall back to, the DTDs that the page check validates against, or the
# desktop's browser opener. Gumbo's and OpenSP's libraries, which the page check links, Hunspell's,
# which checks spelling, and uchardet's, which recognises undeclared encodings, are named as every
# linked library is.
for needed in libqt6webenginecore6-bin libqt6webenginewidgets6 libqscintilla2-qt6-15 libgumbo1 libosp5 libhunspell-1.7-0 libuchardet0 w3c-sgml-lib xdg-utils fonts-liberation fonts-dejavu-extra; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed"
done

# Installed, or unpacked as the same files would lie on the system.
if [ "${CI:-}" = true ]; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --reinstall "$deb" >/dev/null
  root=
else
  dpkg-deb -x "$deb" "$scratch/root"
  root=$scratch/root
  # An installed program's folder belongs to root and cannot be written by its users.
  chmod -R a-w "$root/usr/lib/ostrakite"
fi
program_folder=$root/usr/lib/ostrakite

expected=(
  usr/bin/ostrakite
  usr/lib/ostrakite/ostrakite usr/lib/ostrakite/libostrakite-editor.so usr/lib/ostrakite/startpage.htm usr/lib/ostrakite/tutorial.htm
  usr/lib/ostrakite/logo.png usr/lib/ostrakite/ostrakite.png
  usr/share/applications/com.brindlecot.Ostrakite.desktop
  usr/share/metainfo/com.brindlecot.Ostrakite.metainfo.xml
)
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || fail "the package does not install /$file"
done
[ "$(readlink "$root/usr/bin/ostrakite")" = ../lib/ostrakite/ostrakite ] || fail "/usr/bin/ostrakite is not a link to the program"
for size in 32 128; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/com.brindlecot.Ostrakite.png
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon in the hicolor theme"
done
desktop-file-validate "$root/usr/share/applications/com.brindlecot.Ostrakite.desktop"
# The command answers --version as command-line programs do, without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/ostrakite" --version) ||
  fail "ostrakite --version failed without a display"
[ "$version" = "Ostrakite $shown_version" ] || fail "ostrakite --version answered \"$version\""
report=$(appstreamcli validate --no-net "$root/usr/share/metainfo/com.brindlecot.Ostrakite.metainfo.xml") ||
  { echo "$report"; fail "the installed metainfo is not valid"; }
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$root/usr/share/metainfo/com.brindlecot.Ostrakite.metainfo.xml" ||
  fail "the metainfo does not name the package's version as its release"
# The whole unpacked tree too: the metainfo's menu entry must be in the package.
if [ -n "$root" ]; then
  report=$(appstreamcli validate-tree --no-net "$root") || { echo "$report"; fail "the package's AppStream data is not valid"; }
fi

# The program loads the editor's library from its own folder once the splash shows; without it,
# it says so on standard error and in a message box, which is answered here, and ends with status 1
# rather than showing a splash that never hands over.
broken=$scratch/without-library
mkdir "$broken"
cp "$program_folder"/ostrakite "$program_folder"/*.htm "$program_folder"/*.png "$broken/"
said=$(HOME=$scratch QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a bash -c '
  "$1" & program=$!
  box=$(xdotool search --sync --onlyvisible --name "^Ostrakite$" | head -n 1)
  xdotool windowfocus --sync "$box" key Return
  wait "$program"' _ "$broken/ostrakite" 2>&1) && status=0 || status=$?
[ "$status" -eq 1 ] || fail "without its library the program ended with status $status"
grep -q "^ostrakite: .*libostrakite-editor" <<<"$said" || fail "without its library the program said: $said"

# The program runs as an ordinary user with a home of its own; a test run as root continues as
# "nobody", for whom the engine's sandbox is turned off because the engine refuses it under root.
home=$scratch/home
mkdir -m 700 "$home"
as_user=()
environment=(HOME="$home" XDG_RUNTIME_DIR="$home" PATH="$PATH" QT_QPA_PLATFORM=xcb)
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
  environment+=(QTWEBENGINE_DISABLE_SANDBOX=1)
fi
[ -w "$program_folder" ] && [ -z "${as_user[*]}" ] && fail "the program folder can be written; the test would show nothing"

shot=$build/installed-mainwindow.png
rm -f "$shot"
"${as_user[@]}" env "${environment[@]}" PROGRAM="$root/usr/bin/ostrakite" SHOT="$home/mainwindow.png" \
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$here/session.sh" >"$scratch/session.log" 2>&1 && status=0 || status=$?
cp "$home/mainwindow.png" "$shot" 2>/dev/null || true
cat "$scratch/session.log"
[ "$status" -eq 0 ] || fail "the installed program did not run as expected (screenshot: $shot)"

copy=$home/.local/share/Brindlecot/Ostrakite/ostrakitetemp.htm
grep -q "background: #00FF00" "$copy" || fail "no preview copy of the new page in the data folder"
[ ! -e "$program_folder/ostrakitetemp.htm" ] || fail "a preview copy was written into the program folder"
echo "The installed program showed its main window and previewed a new page through $copy"
