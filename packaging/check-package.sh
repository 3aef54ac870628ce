#!/usr/bin/env bash
# Checks Velka's Debian package as a new machine meets it: lintian on the package; its Depends name
# each package once; its programs carry Debian's hardening (stack protector, fortified calls, full
# RELRO bound at start); the share entry claims no text type. Then in a clean Debian 12 root made
# here (debootstrap) it installs with apt-get and its dependencies, `velka --version` runs, a new
# user's `xdg-mime` names Velka for velka: links and not for text files, the installed desktop
# entries and AppStream file validate, and `apt-get remove velka` leaves none of its files behind.
#
#   packaging/check-package.sh [build folder]      (as root; needs deb.debian.org)
#
# The package is made first when the build folder has none. The clean root's base system is kept
# in /var/cache/velka-check between runs (VELKA_CHECK_CACHE moves it), so a second check skips
# debootstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cache=${VELKA_CHECK_CACHE:-/var/cache/velka-check}
mirror=http://deb.debian.org/debian

if [ "$(id -u)" -ne 0 ]; then
    echo "check-package.sh: making a clean root needs root" >&2
    exit 1
fi
tools=()
for pair in lintian:lintian appstreamcli:appstream desktop-file-validate:desktop-file-utils debootstrap:debootstrap; do
    command -v "${pair%%:*}" >/dev/null || tools+=("${pair##*:}")
done
if [ "${#tools[@]}" -gt 0 ]; then
    apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${tools[@]}" >/dev/null
fi

step() { echo "== $*"; }
fail() {
    echo "check-package.sh: $*" >&2
    exit 1
}

deb=$(find "$build" -maxdepth 1 -name 'velka_*.deb' -newer "$build/bin/velka" | sort | tail -n 1)
if [ -z "$deb" ]; then
    step "making the package"
    cmake --build "$build" --target package >/dev/null
    deb=$(find "$build" -maxdepth 1 -name 'velka_*.deb' | sort | tail -n 1)
fi
[ -n "$deb" ] || fail "no package in $build"
echo "($deb)"

step "lintian"
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb" || fail "lintian reports errors or warnings"

step "Depends names each package once"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
twice=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//' | grep -v '^$' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names more than once: $twice"

unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
step "hardening of the programs"
for program in velka velka-mcp velka-widgets; do
    file="$unpacked/usr/bin/$program"
    [ -x "$file" ] || fail "$program is not in the package"
    dynamic=$(readelf -d "$file")
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
    readelf -lW "$file" | grep -q 'GNU_RELRO' || fail "$program has no RELRO segment"
    symbols=$(readelf --dyn-syms -W "$file")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program is built without the stack protector"
    # velka and velka-mcp call functions glibc checks once fortified. velka-widgets' few copies go
    # into buffers whose size the compiler can't see, so none of them becomes a checked call; for
    # it lintian's own hardening-no-fortify-functions, run above as a failure, is the judge.
    if [ "$program" != velka-widgets ]; then
        grep -q '__[a-z_0-9]*_chk@' <<<"$symbols" || fail "$program calls no fortified function (_FORTIFY_SOURCE)"
    fi
    echo "$program: stack protector, full RELRO bound at start$([ "$program" != velka-widgets ] && echo ', fortified calls')"
done

step "the desktop entries"
share="$unpacked/usr/share/applications/velka-share.desktop"
mimetypes=$(sed -n 's/^MimeType=//p' "$share")
echo "velka-share.desktop: MimeType=$mimetypes"
for claim in text/plain text/uri-list text/x-uri; do
    tr ';' '\n' <<<"$mimetypes" | grep -qx "$claim" && fail "velka-share.desktop claims $claim"
done
grep -q '^Keywords=' "$unpacked/usr/share/applications/com.tavemoor.velka.desktop" ||
    fail "the desktop entry has no Keywords"
rm -rf "$unpacked"

root=$(mktemp -d /var/tmp/velka-check.XXXXXX)
cleanup() {
    umount -l "$root/proc" 2>/dev/null || true
    umount -l "$root/dev/pts" 2>/dev/null || true
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step "a clean Debian 12 root"
if [ -f "$cache/bookworm.tar" ]; then
    tar -xf "$cache/bookworm.tar" -C "$root"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
    mkdir -p "$cache"
    tar -cf "$cache/bookworm.tar.new" -C "$root" . && mv "$cache/bookworm.tar.new" "$cache/bookworm.tar"
fi
# mktemp made the folder for root alone (and the kept base system keeps that mode): apt's own
# user and the new user below must reach what is inside it.
chmod 0755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat >"$root/etc/apt/sources.list.d/bookworm-backports.list" <<SRC
deb $mirror bookworm-backports main
SRC
mount -t proc proc "$root/proc" 2>/dev/null || true
mount -t devpts devpts "$root/dev/pts" 2>/dev/null || true
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
echo 'Acquire::Retries "3";' >"$root/etc/apt/apt.conf.d/80retries"

step "installing the package with its dependencies"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
in_root apt-get update -q >/dev/null
# SQLCipher 4.6 is the one package taken from bookworm-backports, as the README says.
in_root apt-get install -y -q --no-install-recommends "$package" libsqlcipher1/bookworm-backports >/dev/null ||
    fail "apt-get could not install $package"

step "velka --version"
version=$(in_root velka --version) || fail "velka --version failed"
echo "$version"
expected=$(dpkg-deb -f "$deb" Version)
[ "$version" = "velka $expected" ] || fail "velka --version says '$version', the package is $expected"

step "a new user's handler for velka: links"
in_root useradd -m newuser
handler=$(in_root su newuser -c 'HOME=/home/newuser xdg-mime query default x-scheme-handler/velka')
echo "$handler"
[ "$handler" = "com.tavemoor.velka.desktop" ] || fail "xdg-mime names '$handler' for velka: links"

text=$(in_root su newuser -c 'HOME=/home/newuser xdg-mime query default text/plain')
echo "text/plain: ${text:-(none)}"
[[ "$text" != *velka* ]] || fail "xdg-mime names '$text' for text files"

step "the installed desktop entries and AppStream file"
desktop-file-validate "$root"/usr/share/applications/com.tavemoor.velka.desktop "$root"/usr/share/applications/velka-share.desktop ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/com.tavemoor.velka.metainfo.xml || fail "appstreamcli validate"

step "apt-get remove velka"
in_root dpkg -L velka >"$root/tmp/velka.list"
in_root apt-get remove -y -q velka >/dev/null || fail "apt-get remove failed"
left=()
while IFS= read -r path; do
    [ -n "$path" ] || continue
    [ -e "$root$path" ] || [ -L "$root$path" ] || continue
    if [ ! -d "$root$path" ]; then
        left+=("$path")
    # A folder stays when another package owns it (/usr/bin, /usr/share/applications, …) or holds
    # something; an empty folder of Velka's alone is left behind.
    elif [ -z "$(ls -A "$root$path")" ] && ! in_root dpkg -S "$path" >/dev/null 2>&1; then
        left+=("$path/")
    fi
done <"$root/tmp/velka.list"
if [ "${#left[@]}" -gt 0 ]; then
    printf '  %s\n' "${left[@]}"
    fail "apt-get remove left these behind"
fi
echo "The package installs, runs, registers and removes cleanly."
