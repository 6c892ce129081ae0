#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a scratch root and checks what it holds: the two
# programs, the description file, the desktop entry, icon, metainfo and man page; then runs the unpacked command
# line on the bundled example, its text and (in a build that reads PDFs) its PDF, from a folder without a
# description file or PDF reader of its own, and compares the files written with the reference.
# Exit 77 (skipped) when dpkg-deb, dpkg-shlibdeps or cpack is missing.
#   deb_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)  # absolute: the unpacked program runs from a folder of its own
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
cpack=$(dirname "$(command -v cmake)")/cpack
[ -x "$cpack" ] || { echo "cpack is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/package/vxt-bnf_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no package $deb; cpack made:"; ls "$work/package"; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
failed=0
for f in usr/bin/vxt-bnf usr/bin/vxt-bnf-tool usr/share/vxt-bnf/StandardSFR16.txt \
         usr/share/applications/com.brimwick.VxtBnfTool.desktop \
         usr/share/icons/hicolor/scalable/apps/com.brimwick.VxtBnfTool.svg \
         usr/share/metainfo/com.brimwick.VxtBnfTool.metainfo.xml \
         usr/share/man/man1/vxt-bnf.1 usr/share/bash-completion/completions/vxt-bnf \
         usr/share/doc/vxt-bnf/copyright; do
  [ -f "$root/$f" ] || { echo "missing from the package: /$f"; failed=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in
  *libqt6widgets6*) ;;
  *) echo "Depends does not name the Qt widgets library: '$depends'"; failed=1 ;;
esac
[ "$(dpkg-deb -f "$deb" Recommends)" = poppler-data ] ||
  { echo "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not poppler-data"; failed=1; }
man="$root/usr/share/man/man1/vxt-bnf.1"
grep -qF -- '\-\-list\-devices' "$man" || { echo "the man page lacks --list-devices"; failed=1; }
grep -qF 'Settings: $XDG_CONFIG_HOME/vxt\-bnf\-tool/registry.reg' "$man" ||
  { echo "the man page does not name the settings file as the user's own"; failed=1; }
# The exit statuses of --help, 0 to 5, as a list of its own.
statuses=$(sed -n '/^\.SS "Exit status:"/,/^\.PP/{/^\.TP/{n;p}}' "$man" | tr '\n' ' ')
[ "$statuses" = "0 1 2 3 4 5 " ] || { echo "the man page lists the exit statuses '$statuses'"; failed=1; }

# The unpacked program finds its description file in ../share/vxt-bnf.
mkdir -p "$work/run" "$work/out"
(cd "$work/run" && "$root/usr/bin/vxt-bnf" -q --include-dir "$source/examples/include" -o "$work/out" \
   --private "$source/examples/PrivateSFR16.txt" 24FJ128GA010 "$source/examples/PIC24FJ128GA010-datasheet.txt") ||
  { echo "the unpacked vxt-bnf failed"; failed=1; }
cmp "$work/out/P24FJ128GA010.bnf" "$source/tests/data/example/P24FJ128GA010.bnf.expected" ||
  { echo "the unpacked vxt-bnf wrote another file than the reference"; failed=1; }

# A build that reads PDFs packs its reader in a library folder of /usr where the unpacked program finds it.
if grep -qiE '^VXT_PDF:BOOL=(ON|1|TRUE|YES)$' "$build/CMakeCache.txt"; then
  rm -f "$work/out/P24FJ128GA010.bnf"
  (cd "$work/run" && env -u LD_LIBRARY_PATH "$root/usr/bin/vxt-bnf" -q --include-dir "$source/examples/include" \
     -o "$work/out" --private "$source/examples/PrivateSFR16.txt" 24FJ128GA010 \
     "$source/tests/data/pdf/datasheet.pdf") ||
    { echo "the unpacked vxt-bnf failed on a PDF; the package holds the reader in:"
      (cd "$root" && find . -name 'vxt-pdfread*' -o -name 'libvxt-pdftext*'); failed=1; }
  cmp "$work/out/P24FJ128GA010.bnf" "$source/tests/data/example/P24FJ128GA010.bnf.expected" ||
    { echo "the unpacked vxt-bnf wrote another file than the reference from the PDF"; failed=1; }
fi
"$root/usr/bin/vxt-bnf" --version | grep -qx "vxt-bnf $version" || { echo "wrong version"; failed=1; }
exit $failed
