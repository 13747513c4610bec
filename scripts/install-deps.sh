#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the windows need, when missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config ccache qt6-base-dev libgl-dev fonts-wqy-microhei
      libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libxcb1-dev xvfb xauth qt6-translations-l10n
      openbox xdotool x11-utils imagemagick mold faketime)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
