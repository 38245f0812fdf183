#!/usr/bin/env bash
# Builds the .deb with CPack from the built tree, unpacks it with dpkg-deb into a scratch root and
# checks it as an installed application: exactly the expected files; a valid desktop entry and
# AppStream file that name the icon and the entry shipped; a dependency on the package of every
# library the programs load that the package does not carry, and none on its own libraries; run
# paths relative to $ORIGIN only. Then the installed programs run from the scratch root without
# LD_LIBRARY_PATH: tallyscope-stats answers --version and --help and counts a year file,
# tallyscope-ingest answers --version, and tallyscope shows the dashboard (tests/runner/smoke.sh)
# with the scratch root's libraries.
# Usage: package.sh BUILD_DIR VERSION BINDIR LIBDIR DATADIR SMOKE_SCRIPT SAMPLE_DATA RECORDS_SERVER
# (BINDIR, LIBDIR and DATADIR relative to the root of the package's file system)
set -euo pipefail
build=$1 version=$2 bindir=$3 libdir=$4 datadir=$5 smoke=$6 sample_data=$7 records_server=$8
unset LD_LIBRARY_PATH

work=$(mktemp -d "${TMPDIR:-/tmp}/tallyscope-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The validators and packaging tools keep nothing in the user's own folders.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
    XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
fail() {
    echo "package: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

# A package directory of its own, so a `make package` at the same time cannot interfere.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/tallyscope_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
root="$work/root"
dpkg-deb -x "$deb" "$root"

id=example.tallyscope.Tallyscope
libraries=(libApp.so libtallyscope_colors.so libtallyscope_core.so libtallyscope_data.so
    libtallyscope_frame.so libtallyscope_state.so)
expected=("$bindir/tallyscope" "$bindir/tallyscope-stats" "$bindir/tallyscope-ingest"
    "$datadir/applications/tallyscope.desktop"
    "$datadir/icons/hicolor/scalable/apps/tallyscope.svg"
    "$datadir/metainfo/$id.metainfo.xml"
    "$datadir/doc/tallyscope/copyright")
for library in "${libraries[@]}"; do
    expected+=("$libdir/$library")
done
actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual") >&2 ||
    fail "the package's files differ from the expected ones (< expected, > packaged)"
echo "package: $(basename "$deb") holds the ${#expected[@]} expected files"

# The copyright file carries the licences the about page lists.
copyright="$root/$datadir/doc/tallyscope/copyright"
for name in Tallyscope "Qt 6" "Qt Charts" QCoro libcurl zlib Geist Lucide; do
    grep -qx "==== $name ====" "$copyright" || fail "the copyright file has no licence of $name"
done
echo "package: the copyright file holds every licence"

# The desktop finds the program, its icon and its metadata by these names.
desktop="$root/$datadir/applications/tallyscope.desktop"
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
grep -qx 'Exec=tallyscope' "$desktop" || fail "the desktop entry does not start tallyscope"
grep -qx 'Icon=tallyscope' "$desktop" || fail "the desktop entry does not name the icon tallyscope"
metainfo="$root/$datadir/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate failed"; }
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q '<launchable type="desktop-id">tallyscope.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch tallyscope.desktop"
echo "package: desktop entry and AppStream metadata valid"

# Every installed ELF file: run paths relative to $ORIGIN only (no build folder), and each library
# it needs either in the package or in a package it depends on.
depends=$(dpkg-deb -f "$deb" Depends)
dependency_names=" $(echo "$depends" | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
if echo "$depends" | grep -q tallyscope; then
    fail "the package depends on its own libraries: $depends"
fi
declare -A providers_of
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for file in "$root/$bindir"/* "$root/$libdir"/*; do
    runpath=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
    for entry in ${runpath//:/ }; do
        # shellcheck disable=SC2016 # the loader's $ORIGIN, taken literally
        case "$entry" in
        '$ORIGIN' | '$ORIGIN/'*) ;;
        *) fail "$(basename "$file") has the run path $entry" ;;
        esac
    done
    for needed in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        [ -e "$root/$libdir/$needed" ] && continue
        [ -n "${providers_of[$needed]+known}" ] ||
            providers_of[$needed]=$(dpkg -S "*/$multiarch/$needed" 2>/dev/null |
                sed 's/: .*//; s/:[a-z0-9]*//g; s/, /\n/g' | sort -u) || true
        providers=${providers_of[$needed]}
        [ -n "$providers" ] || fail "no installed package provides $needed"
        found=
        for provider in $providers; do
            if [[ "$dependency_names" == *" $provider "* ]]; then
                found=$provider
            fi
        done
        [ -n "$found" ] ||
            fail "$(basename "$file") needs $needed of ${providers//$'\n'/ }, not in Depends: $depends"
    done
done
echo "package: Depends: $depends"

# The installed programs, with only their own run paths to find the libraries.
stats="$root/$bindir/tallyscope-stats"
[ "$("$stats" --version)" = "tallyscope-stats $version" ] ||
    fail "tallyscope-stats --version says '$("$stats" --version)'"
"$stats" --help | head -n 1 | grep -q '^usage: tallyscope-stats ' ||
    fail "tallyscope-stats --help shows no usage"
mkdir "$work/records"
"$sample_data" --out "$work/records" --lines 100 >/dev/null
report=$("$stats" "$work/records"/record-*.tsv)
[[ "$report" == '{"records": '* ]] || fail "tallyscope-stats printed no counts: $report"
ingest="$root/$bindir/tallyscope-ingest"
[ "$("$ingest" --version)" = "tallyscope-ingest $version" ] ||
    fail "tallyscope-ingest --version says '$("$ingest" --version)'"
ldd "$root/$bindir/tallyscope" >"$work/ldd.txt"
! grep -q 'not found' "$work/ldd.txt" || { cat "$work/ldd.txt" >&2; fail "unresolved libraries"; }
for library in "${libraries[@]}"; do
    resolved=$(sed -n "s/^[[:space:]]*$library => \(.*\) (0x[0-9a-f]*)$/\1/p" "$work/ldd.txt")
    if [ -z "$resolved" ] || [ "$(realpath "$resolved")" != "$root/$libdir/$library" ]; then
        cat "$work/ldd.txt" >&2
        fail "$library does not resolve inside the scratch root"
    fi
done
echo "package: tallyscope-stats $version runs; tallyscope resolves its libraries in the scratch root"

# The dashboard from the installed program; the loader's trace shows which libraries it ran.
traced="$work/tallyscope"
cat >"$traced" <<TRACED
#!/bin/sh
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" exec "$root/$bindir/tallyscope" "\$@"
TRACED
chmod +x "$traced"
bash "$smoke" "$traced" "$sample_data" "$records_server" "$work/smoke"
loaded=$(cat "$work"/ld.* | sed -n 's/.*calling init: \(.*lib\(App\|tallyscope_[a-z]*\)\.so\)$/\1/p' |
    xargs -r realpath | sort -u)
[ "$(echo "$loaded" | grep -c .)" -eq ${#libraries[@]} ] ||
    fail "the program ran these of its libraries: $loaded"
if echo "$loaded" | grep -v "^$root/$libdir/"; then
    fail "the program ran libraries from outside the scratch root"
fi
echo "package: the installed tallyscope showed the dashboard on the scratch root's libraries"
