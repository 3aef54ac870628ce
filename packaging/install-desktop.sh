#!/usr/bin/env bash
# Installs Velka's desktop integration for the current user: the launcher entry that takes "velka:"
# links and backup files, the backup file type, and the icon. Usage: install-desktop.sh <bindir>
# Safe to run again, and harmless on a machine without a desktop.
set -euo pipefail

if [ "$#" -ne 1 ]; then
    echo "usage: $0 <directory holding the velka program>" >&2
    exit 2
fi
bindir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data="${XDG_DATA_HOME:-$HOME/.local/share}"

mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor/scalable/apps"

# The launcher entry names the built program by its full path. xdg-open without a full desktop
# reads the entry itself: it splits Exec at spaces and knows no quoting, so a quoted path is a
# program it can't run. The path is written bare; one with a space or another character the Exec
# key reserves is reached through a link at a plain path instead, and quoted (which every desktop
# reads, though xdg-open alone does not) only when even that path isn't plain.
is_plain() {
    case "$1" in
    /*) ;;
    *) return 1 ;;
    esac
    case "$1" in
    *[!A-Za-z0-9/._+,@=:-]*) return 1 ;;
    esac
    return 0
}
program=$bindir/velka
if ! is_plain "$program"; then
    links="$data/velka/bin"
    if is_plain "$links/velka"; then
        mkdir -p "$links"
        ln -sfn "$program" "$links/velka"
        program=$links/velka
    fi
fi
if is_plain "$program"; then
    program_field=$program
else
    # Quoted as the Exec key wants it: backslash before " ` $ and \\, then every backslash doubled
    # again for the key's string.
    quoted=$program
    quoted=${quoted//\\/\\\\}
    quoted=${quoted//\"/\\\"}
    quoted=${quoted//\`/\\\`}
    quoted=${quoted//\$/\\\$}
    quoted=${quoted//\\/\\\\}
    program_field="\"$quoted\""
fi
# Every Exec line of an entry names the program as "velka"; each gets the installed path.
write_entry() {
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
        "Exec=velka "*) printf '%s\n' "Exec=$program_field ${line#Exec=velka }" ;;
        *) printf '%s\n' "$line" ;;
        esac
    done < "$here/$1" > "$data/applications/$1.new"
    mv -f "$data/applications/$1.new" "$data/applications/$1"
}
write_entry velka.desktop
# "Send to Velka": the entry file managers and browsers offer under "Open with".
write_entry velka-share.desktop

install -m 0644 "$here/velka-mime.xml" "$data/mime/packages/velka.xml"
install -m 0644 "$here/velka.svg" "$data/icons/hicolor/scalable/apps/velka.svg"

if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$data/applications" 2>/dev/null || true
fi
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$data/mime" >/dev/null 2>&1 || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
fi
if command -v xdg-mime >/dev/null 2>&1; then
    xdg-mime default velka.desktop x-scheme-handler/velka 2>/dev/null || true
    xdg-mime default velka.desktop application/x-velkabackup 2>/dev/null || true
fi

# People found from the desktop's search, answered by the running Velka while Settings allows it.
# KRunner reads its D-Bus runners from the user's data folder; GNOME Shell reads search providers
# only from the system's data folders, so that file goes in when root installs into its own home
# (not when another data folder is named, as a test does).
mkdir -p "$data/krunner/dbusplugins"
install -m 0644 "$here/velka-krunner.desktop" "$data/krunner/dbusplugins/velka.desktop"
if [ "$(id -u)" -eq 0 ] && [ -z "${XDG_DATA_HOME:-}" ]; then
    mkdir -p /usr/local/share/gnome-shell/search-providers
    install -m 0644 "$here/velka-search-provider.ini" /usr/local/share/gnome-shell/search-providers/velka.ini
fi
