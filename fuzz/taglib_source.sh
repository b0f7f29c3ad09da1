#!/usr/bin/env bash
# Puts Debian's TagLib source (with Debian's patches, as the packaged library
# is built) into the given folder, for the tag reader's fuzzer to build with
# the same instrumentation as the reader. Debian's source index is fetched
# into a scratch folder of its own; the system's package setup is not touched.
#   fuzz/taglib_source.sh DEST
set -euo pipefail
DEST="$1"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/common.sh"
install_missing "${TAGLIB_SOURCE_PACKAGES[@]}"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/lists/partial" "$WORK/cache" "$WORK/parts" "$WORK/src"
cat >"$WORK/parts/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
APT=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$WORK/parts"
     -o Dir::State::Lists="$WORK/lists" -o Dir::Cache="$WORK/cache")
apt-get "${APT[@]}" update -qq
# The version the installed library comes from, so both read alike.
VERSION="$(dpkg-query -W -f='${Version}' libtag1-dev 2>/dev/null || true)"
(cd "$WORK/src" && apt-get "${APT[@]}" source -qq --download-only "taglib${VERSION:+=$VERSION}")
rm -rf "$DEST"
dpkg-source -x "$WORK"/src/taglib_*.dsc "$DEST" >/dev/null
echo "TagLib source in $DEST"
