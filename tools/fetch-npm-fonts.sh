#!/usr/bin/env bash
# Fetches the two fonts of the viewer that come from npm packages into DIR (default
# build/fonts-npm): Twemoji's COLR font and Source Serif Pro. Each package tarball is fetched
# with `npm pack` (no node install tree), only the font and licence files are taken out, and
# each file is checked against its known SHA-256. A second run finds the files and fetches
# nothing.
#
#   tools/fetch-npm-fonts.sh [DIR]
#
# Files made: DIR/twemoji.woff2, DIR/SourceSerifPro-Regular.ttf, DIR/SourceSerifPro-Regular.otf,
# DIR/LICENSE-twemoji-colr-font, DIR/LICENSE-source-serif-pro.md.
set -euo pipefail
dir=${1:-"$(dirname "$0")/../build/fonts-npm"}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# name@version, then "member in the tarball : file in DIR : sha256" per file (empty sha: not checked).
fetch() {
  local package=$1; shift
  local missing=0 entry member file sum
  for entry in "$@"; do
    IFS=: read -r member file sum <<<"$entry"
    if [ ! -s "$dir/$file" ] || { [ -n "$sum" ] && ! echo "$sum  $dir/$file" | sha256sum -c --status; }; then
      missing=1
    fi
  done
  ((missing)) || return 0
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  echo "Fetching $package"
  (cd "$work" && npm pack --silent "$package" >/dev/null)
  local tarball
  tarball=$(ls "$work"/*.tgz)
  for entry in "$@"; do
    IFS=: read -r member file sum <<<"$entry"
    tar xzf "$tarball" -C "$work" "$member"
    if [ -n "$sum" ] && ! echo "$sum  $work/$member" | sha256sum -c --status; then
      echo "fetch-npm-fonts: $member of $package does not have the expected SHA-256" >&2
      return 1
    fi
    mv "$work/$member" "$dir/$file"
  done
}

fetch twemoji-colr-font@15.0.3 \
  "package/twemoji.woff2:twemoji.woff2:598b6867d47954acab46edd6a9773d734b844d221d3a95834da7442d5df64f98" \
  "package/LICENSE:LICENSE-twemoji-colr-font:"
fetch source-serif-pro@3.1.0 \
  "package/TTF/SourceSerifPro-Regular.ttf:SourceSerifPro-Regular.ttf:bbe1e33dfabbfe69b97564724bf763918ea582ad03d8cc066e42dc74eb1e17c7" \
  "package/OTF/SourceSerifPro-Regular.otf:SourceSerifPro-Regular.otf:5bea07b9360400b9a1b21f6bd1a7c11b0d9fd7ed520cb2947b08e043254dc760" \
  "package/LICENSE.md:LICENSE-source-serif-pro.md:"
