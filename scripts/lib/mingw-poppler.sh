#!/usr/bin/env bash
# FreeType and poppler for the Windows programs: builds both for x86_64-w64-mingw32, statically, from Debian's
# source packages, into a prefix folder that later runs reuse. The versions are those of this machine's Linux
# build (libpoppler-private-dev and libfreetype6, as installed, else as apt would install them), and the prefix
# is named after the source versions, so that a run with the prefix present does nothing:
#   ${VXT_MINGW_DEPS_DIR:-~/.cache/vxt-bnf}/mingw-poppler-<poppler>-freetype-<freetype>-data-<poppler-data>-r<revision>
#     lib/libpoppler.a lib/libfreetype.a    the static libraries
#     lib/libz.a                            a link to mingw-w64's static zlib
#     lib/pkgconfig/{poppler,freetype2,zlib}.pc
#                                           for PKG_CONFIG_LIBDIR=<prefix>/lib/pkgconfig pkg-config --libs
#                                           (the same with --static), relative to their own folder
#     include/poppler/ include/freetype2/   poppler's core headers (PDFDoc, TextOutputDev, GlobalParams ...)
#     share/poppler/{cMap,cidToUnicode,nameToUnicode}, share/poppler/copyright
#                                           the part of poppler-data that text extraction reads, for the
#                                           program's folder (GlobalParams' data folder)
#     share/doc/{poppler,freetype,poppler-data}/copyright
#     sources.txt                           the source packages and the versions built
#     logs/                                 what the builds printed
# Use:
#   scripts/lib/mingw-poppler.sh            makes the prefix unless present, then prints its folder
#   source scripts/lib/mingw-poppler.sh     from another script; then `mingw_poppler` does the same and sets
#                                           MINGW_POPPLER_PREFIX instead of printing it
#   VXT_MINGW_DEPS_DIR=DIR          where the prefixes are kept (default ~/.cache/vxt-bnf)
#   CMAKE_BUILD_PARALLEL_LEVEL=N    compile jobs (default: every processor)
# The sources are fetched with `apt-get source` into a work folder beside the prefix, which is removed once the
# prefix is complete. Without a deb-src entry for the mirror and suites of the binary entries, one is added
# (sources.list.d/vxt-bnf-deb-src.sources or .list) and apt's lists are updated. The prefix is made under another
# name and renamed when complete, while other runs wait (flock): a broken run leaves no half prefix behind.

mingw_poppler_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mingw_poppler_sysroot=/usr/x86_64-w64-mingw32

# mingw_poppler_as_root COMMAND...: runs COMMAND as root (through sudo when not root).
mingw_poppler_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# mingw_poppler_source PACKAGE: "SOURCE-PACKAGE VERSION" of the binary package PACKAGE as installed, else as apt
# would install it.
mingw_poppler_source() {
  local package=$1
  if [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ]; then
    dpkg-query -W -f '${source:Package} ${source:Version}\n' "$package"
    return
  fi
  apt-cache show --no-all-versions "$package" 2>/dev/null | awk -v package="$package" '
    /^Version:/ { version = $2 }
    /^Source:/ { source = $2; if ($3 ~ /^\(/) { source_version = $3; gsub(/[()]/, "", source_version) } }
    /^$/ { exit }
    END {
      if (version == "") exit 1
      print (source == "" ? package : source), (source_version == "" ? version : source_version)
    }' || { echo "mingw-poppler: apt knows no version of $package" >&2; return 1; }
}

# mingw_poppler_missing_deb_src: writes, for the binary entries of apt's sources whose mirror and suite have no
# deb-src entry, the deb-src entries to add: the deb822 ones to FILE.sources and the one-line ones to FILE.list.
#   mingw_poppler_missing_deb_src FILE
mingw_poppler_missing_deb_src() {
  local out=$1 covered sourcelist sourceparts
  eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"
  covered=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 'Created-By: Sources' |
    sed 's,/* , ,' | sort -u)
  local one_line=() deb822=() file
  [ -f "$sourcelist" ] && one_line+=("$sourcelist")
  for file in "$sourceparts"/*.list; do [ -f "$file" ] && one_line+=("$file"); done
  for file in "$sourceparts"/*.sources; do [ -f "$file" ] && deb822+=("$file"); done
  : >"$out.list"
  : >"$out.sources"
  # One-line entries: "deb [options] URI SUITE COMPONENT...".
  if ((${#one_line[@]})); then
    awk -v covered="$covered" '
      BEGIN { n = split(covered, lines, "\n"); for (i = 1; i <= n; i++) have[lines[i]] = 1 }
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        options = ""; i = 2
        if ($2 ~ /^\[/) {
          while (i <= NF) { options = options (options == "" ? "" : " ") $i; if ($(i++) ~ /\]$/) break }
        }
        uri = $i; suite = $(i + 1); rest = ""
        for (j = i + 2; j <= NF; j++) rest = rest " " $j
        key = uri; sub(/\/+$/, "", key); key = key " " suite
        if (uri ~ /^cdrom:/ || (key in have) || (key in added)) next
        added[key] = 1
        print "deb-src" (options == "" ? "" : " " options) " " uri " " suite rest
      }' "${one_line[@]}" >"$out.list"
  fi
  # deb822 stanzas: those of Types "deb", not "Enabled: no"; each URI gets a stanza of its suites that lack a
  # deb-src entry, with the stanza's other fields (Components, Signed-By ...) as they are.
  if ((${#deb822[@]})); then
    awk -v covered="$covered" '
      BEGIN { n = split(covered, lines, "\n"); for (i = 1; i <= n; i++) have[lines[i]] = 1 }
      function flush(   u, s, nu, ns, uris, suites, missing, key, k) {
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
          nu = split(uris_value, uris, /[ \t]+/); ns = split(suites_value, suites, /[ \t]+/)
          for (u = 1; u <= nu; u++) {
            if (uris[u] == "" || uris[u] ~ /^cdrom:/) continue
            missing = ""
            for (s = 1; s <= ns; s++) {
              if (suites[s] == "") continue
              key = uris[u]; sub(/\/+$/, "", key); key = key " " suites[s]
              if ((key in have) || (key in added)) continue
              added[key] = 1; missing = missing " " suites[s]
            }
            if (missing != "") {
              printf "Types: deb-src\nURIs: %s\nSuites:%s\n%s\n", uris[u], missing, others
            }
          }
        }
        types = ""; enabled = ""; uris_value = ""; suites_value = ""; others = ""; field = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (field == "other") others = others $0 "\n"; next }
      {
        name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value)
        field = "known"
        if (name == "types") types = value
        else if (name == "uris") uris_value = value
        else if (name == "suites") suites_value = value
        else if (name == "enabled") enabled = value
        else { field = "other"; others = others $0 "\n" }
      }
      END { flush() }' "${deb822[@]}" >"$out.sources"
  fi
}

# mingw_poppler_add_deb_src: adds the missing deb-src entries to apt's sources (nothing when there are none) and
# then updates apt's lists.
mingw_poppler_add_deb_src() {
  local sourceparts scratch kind target added=0
  eval "$(apt-config shell sourceparts Dir::Etc::sourceparts/d)"
  scratch=$(mktemp -d)
  mingw_poppler_missing_deb_src "$scratch/entries"
  for kind in sources list; do
    [ -s "$scratch/entries.$kind" ] || continue
    target=${sourceparts%/}/vxt-bnf-deb-src.$kind
    echo "  adding to $target:" >&2
    sed '/./s/^/    /' "$scratch/entries.$kind" >&2
    # The entries go after those of an earlier run; a deb822 stanza after another needs a blank line.
    {
      if [ -s "$target" ]; then
        cat "$target"
        [ "$kind" = sources ] && echo
      fi
      cat "$scratch/entries.$kind"
    } >"$scratch/new.$kind"
    mingw_poppler_as_root install -m 0644 "$scratch/new.$kind" "$target"
    added=1
  done
  rm -rf "$scratch"
  if [ "$added" = 1 ]; then
    echo "  apt-get update" >&2
    mingw_poppler_as_root apt-get update -qq
  fi
}

# The revision of the configuration below: a change of it makes a new prefix, as a new source version does.
mingw_poppler_revision=2

# mingw_poppler_prefix_name: the prefix's folder name for the source versions of this machine's packages and the
# configuration's revision.
mingw_poppler_prefix_name() {
  local poppler freetype data
  poppler=$(mingw_poppler_source libpoppler-private-dev) || return
  freetype=$(mingw_poppler_source libfreetype6) || return
  data=$(mingw_poppler_source poppler-data) || return
  echo "mingw-poppler-${poppler#* }-freetype-${freetype#* }-data-${data#* }-r$mingw_poppler_revision"
}

# mingw_poppler_build PREFIX: builds FreeType and poppler into PREFIX, which must not exist yet.
mingw_poppler_build() {
  local prefix=$1 work=$1.work stage=$1.partial jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  local poppler freetype data
  poppler=$(mingw_poppler_source libpoppler-private-dev)
  freetype=$(mingw_poppler_source libfreetype6)
  data=$(mingw_poppler_source poppler-data)
  rm -rf "$work" "$stage"
  mkdir -p "$work" "$stage"
  # step NAME LOG COMMAND...: runs COMMAND with its output in the log; shows the log's end when it fails.
  step() {
    local name=$1 log=$work/$2.log
    shift 2
    echo "  $name" >&2
    if ! "$@" >>"$log" 2>&1; then
      echo "mingw-poppler: $name failed; the last lines of $log:" >&2
      tail -n 30 "$log" >&2
      return 1
    fi
  }

  echo "== FreeType and poppler for Windows into $prefix" >&2
  mingw_poppler_add_deb_src
  local apt_options=(-qq)
  # As root apt cannot hand the download to its own user in a folder of root's.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
  (cd "$work" && step "apt-get source ${poppler/ /=} ${freetype/ /=} ${data/ /=}" source \
    apt-get "${apt_options[@]}" source "${poppler/ /=}" "${freetype/ /=}" "${data/ /=}")
  local poppler_src freetype_src data_src
  poppler_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${poppler%% *}-[0-9]*")
  freetype_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${freetype%% *}-[0-9]*")
  data_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${data%% *}-[0-9]*")

  # The project's mingw-w64 toolchain, with the prefix as a second root for the find_* commands.
  cat >"$work/toolchain.cmake" <<EOF
include("$mingw_poppler_root/cmake/mingw-w64-x86_64.cmake")
list(APPEND CMAKE_FIND_ROOT_PATH "$stage")
EOF
  # Only the prefix's own .pc files: none of the host's may reach the cross build.
  export PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig
  unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
  local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
    -DZLIB_LIBRARY="$mingw_poppler_sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_poppler_sysroot/include")

  step "FreeType ${freetype#* }: configure" freetype cmake -S "$freetype_src" -B "$work/build-freetype" \
    "${common[@]}" -DFT_REQUIRE_ZLIB=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_BROTLI=TRUE
  step "FreeType: build ($jobs jobs)" freetype cmake --build "$work/build-freetype" -j "$jobs"
  step "FreeType: install" freetype cmake --install "$work/build-freetype"

  # zlib is mingw-w64's static libz.a, linked from the prefix's lib folder, where no import library of its DLL
  # (libz.dll.a) stands beside it: -lz and CMake's find_library both take the static one there. FreeType's .pc
  # file requires zlib, and poppler's too.
  mkdir -p "$stage/lib/pkgconfig"
  ln -s "$mingw_poppler_sysroot/lib/libz.a" "$stage/lib/libz.a"
  cat >"$stage/lib/pkgconfig/zlib.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib

Name: zlib
Description: mingw-w64's static zlib ($mingw_poppler_sysroot/lib/libz.a)
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"$/\1/p' "$mingw_poppler_sysroot/include/zlib.h")
Libs: -L\${libdir} -lz
EOF

  # The core library and its headers only, with no library but FreeType and zlib. DCT (JPEG) images are decoded
  # by poppler's own decoder, and so are JPX (JPEG 2000) images, so that pages with images read without "Unknown
  # filter" errors, which the Linux build (with its libraries) does not report either. The font configuration stays win32 (poppler's
  # default on Windows); the data folder is found beside the program (share/poppler) unless GlobalParams is
  # given one.
  step "poppler ${poppler#* }: configure" poppler cmake -S "$poppler_src" -B "$work/build-poppler" \
    "${common[@]}" -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DENABLE_CPP=OFF -DENABLE_GLIB=OFF \
    -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_UTILS=OFF \
    -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
    -DBUILD_MANUAL_TESTS=OFF -DENABLE_LIBCURL=OFF -DENABLE_BOOST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON \
    -DWITH_NSS3=OFF -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_Cairo=OFF -DENABLE_CMS=none \
    -DENABLE_LIBOPENJPEG=unmaintained -DENABLE_DCTDECODER=unmaintained -DENABLE_ZLIB=ON -DRUN_GPERF_IF_PRESENT=OFF \
    -DTESTDATADIR="$work/no-test-data"
  step "poppler: build ($jobs jobs)" poppler cmake --build "$work/build-poppler" -j "$jobs"
  step "poppler: install" poppler cmake --install "$work/build-poppler"

  # poppler's .pc file names nothing of what libpoppler.a needs. The prefix has static libraries only, so they
  # go to Requires and Libs rather than to the .private fields: pkg-config gives them with or without --static,
  # and so does CMake's pkg_check_modules(... IMPORTED_TARGET), which reads no .private field. gdi32 is in
  # poppler's own link interface on Windows.
  sed -i 's|^Libs: -L${libdir} -lpoppler$|& -lgdi32|' "$stage/lib/pkgconfig/poppler.pc"
  grep -q -e '-lpoppler -lgdi32$' "$stage/lib/pkgconfig/poppler.pc"
  echo "Requires: freetype2 zlib" >>"$stage/lib/pkgconfig/poppler.pc"
  # The .pc files find the prefix from their own folder: the prefix can be renamed or moved.
  local pc
  for pc in "$stage"/lib/pkgconfig/{poppler,freetype2}.pc; do
    sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e "s|$stage|\${prefix}|g" "$pc"
  done

  # poppler-data, as its own Makefile installs it; the text path reads cMap (the CID fonts' CMaps),
  # cidToUnicode (CID to Unicode of the Adobe collections) and nameToUnicode (glyph names). unicodeMap serves
  # only output encodings other than the built-in UTF-8, Latin1, ASCII7, UCS-2, Symbol and ZapfDingbats.
  step "poppler-data ${data#* }: install" data make -C "$data_src" install DESTDIR="$work/data" prefix=/usr
  mkdir -p "$stage/share/poppler"
  cp -R "$work/data/usr/share/poppler/"{cMap,cidToUnicode,nameToUnicode} "$stage/share/poppler/"
  cp "$data_src/debian/copyright" "$stage/share/poppler/copyright"
  local source
  for source in "$poppler_src" "$freetype_src" "$data_src"; do
    mkdir -p "$stage/share/doc/$(basename "$source" | sed 's/-[0-9].*//')"
    cp "$source/debian/copyright" "$stage/share/doc/$(basename "$source" | sed 's/-[0-9].*//')/"
  done
  printf '%s\n' "$poppler" "$freetype" "$data" >"$stage/sources.txt"
  mkdir "$stage/logs"
  cp "$work"/*.log "$stage/logs/"

  mv "$stage" "$prefix"
  rm -rf "$work"
  echo "  done: $prefix ($(du -sh "$prefix" | cut -f1))" >&2
}

# mingw_poppler_main: makes the prefix for this machine's versions unless it is there, and prints its folder.
mingw_poppler_main() {
  "$mingw_poppler_root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    libz-mingw-w64-dev cmake ninja-build pkg-config dpkg-dev make >&2
  local name prefix deps=${VXT_MINGW_DEPS_DIR:-$HOME/.cache/vxt-bnf}
  name=$(mingw_poppler_prefix_name)
  mkdir -p "$deps"
  prefix=$(cd "$deps" && pwd)/$name
  if [ ! -d "$prefix" ]; then
    (
      flock 9
      if [ ! -d "$prefix" ]; then mingw_poppler_build "$prefix"; fi
    ) 9>"$prefix.lock"
  fi
  echo "$prefix"
}

# mingw_poppler: the same for a script that sources this one: sets MINGW_POPPLER_PREFIX to the prefix's folder.
# The work runs in a shell of its own, which stops at its first error whatever the caller's options.
mingw_poppler() {
  MINGW_POPPLER_PREFIX=$("$mingw_poppler_root/scripts/lib/mingw-poppler.sh")
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  mingw_poppler_main
fi
