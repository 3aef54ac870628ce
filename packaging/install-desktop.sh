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

# The launcher entry names the built program by its full path, quoted as the Exec key wants it
# (backslash before " ` $ and \\, then every backslash doubled again for the key's string).
quoted=$bindir/velka
quoted=${quoted//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
quoted=${quoted//\\/\\\\}
while IFS= read -r line || [ -n "$line" ]; do
    if [ "$line" = "Exec=velka %u" ]; then
        printf 'Exec="%s" %%u\n' "$quoted"
    else
        printf '%s\n' "$line"
    fi
done < "$here/velka.desktop" > "$data/applications/velka.desktop.new"
mv -f "$data/applications/velka.desktop.new" "$data/applications/velka.desktop"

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
