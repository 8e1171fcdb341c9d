#!/usr/bin/env bash
# Installs what ToolKR needs to build and test on Debian, when it is missing.
set -euo pipefail

# ccache and mold only make builds faster; the build works without them.
# qt6-translations-l10n: Qt's own texts (buttons, file dialogs) in Portuguese.
packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgtest-dev libgmock-dev
          libbenchmark-dev ccache mold)
# imagemagick: the logo tests make their pictures with ImageMagick's convert and compare them.
packages+=(imagemagick)
# desktop-file-utils: the test of the menu entry.
packages+=(desktop-file-utils)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
