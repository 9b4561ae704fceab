#!/usr/bin/env bash
# Installs tessarin's desktop entry for this user, pointing at the given program, and makes it the
# handler of tessarin:// links. Usage: install-desktop-entry.sh /path/to/tessarin
set -euo pipefail
program="$(realpath "$1")"
cd "$(dirname "$0")/.."
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
# Exec lines quote the path: the desktop entry format splits on spaces.
quoted="\"${program//\"/\\\"}\""
sed "s|^Exec=tessarin|Exec=${quoted}|" app/tessarin.desktop > "$applications/tessarin.desktop.new"
mv "$applications/tessarin.desktop.new" "$applications/tessarin.desktop"
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$applications" || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default tessarin.desktop x-scheme-handler/tessarin || true
else
  # Without xdg-utils, the handler goes straight into the user's mimeapps.list.
  config="${XDG_CONFIG_HOME:-$HOME/.config}"
  mkdir -p "$config"
  list="$config/mimeapps.list"
  touch "$list"
  if ! grep -q '^x-scheme-handler/tessarin=' "$list"; then
    if grep -q '^\[Default Applications\]' "$list"; then
      sed -i '/^\[Default Applications\]/a x-scheme-handler/tessarin=tessarin.desktop' "$list"
    else
      printf '[Default Applications]\nx-scheme-handler/tessarin=tessarin.desktop\n' >> "$list"
    fi
  fi
fi
