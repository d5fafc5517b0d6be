# Shared by the roads that publish releases on the local HTTPS site of serve_build_site: the
# maker's feed folders there, a release file and a checksum list signed with the road's key.
# Sourced after link_support.sh and serve_build_site; expects $site, $key and $signed_marker.

feed="$work/site/www${site#https://$authority}/korvelin/updates"
beta_feed="${feed%/updates}/beta"
mkdir -p "$feed" "$beta_feed"
# The release file of version $1 holding $2 as its program, in the feed folder $3 (the stable
# one by default); its digest in $digest, the program as packed in $work/released-$1.
release() {
  local stem="Korvelin-$1-linux-x64" into="${3:-$feed}"
  rm -rf "$work/pack"
  mkdir -p "$work/pack/$stem"
  # Without its debug information: a release file may hold at most 100 MB.
  objcopy --strip-debug "$2" "$work/pack/$stem/korvelin" 2>/dev/null || cp "$2" "$work/pack/$stem/korvelin"
  chmod 755 "$work/pack/$stem/korvelin"
  tar -czf "$into/$stem.tar.gz" -C "$work/pack" "$stem"
  # Moved, not copied: several of these roads run at once and a program is some 140 MB.
  mv "$work/pack/$stem/korvelin" "$work/released-$1"
  rm -rf "$work/pack"
  digest=$(sha256sum "$into/$stem.tar.gz" | cut -d' ' -f1)
}
# Version $1 released as this program again, started through a script under the released
# name, so that the new version runs as a program of its own.
release_this_program() {
  objcopy --strip-debug "$exe" "$work/new-version" || { fail "the program was not copied"; report; }
  printf '#!/bin/sh\nexec "%s" "$@"\n' "$work/new-version" >"$work/new-start"
  chmod 755 "$work/new-start"
  release "$1" "$work/new-start"
}
# The checksum list $1 in the feed folder $2 (the stable one by default), signed as the maker
# signs: the marker line, then the list.
publish() {
  local into="${2:-$feed}"
  printf '%s' "$1" >"$into/SHA256SUMS.txt"
  { printf '%s\n' "$signed_marker"; printf '%s' "$1"; } >"$work/signed"
  openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/signed" | base64 -w0 >"$into/SHA256SUMS.update.sig" ||
    fail "the feed was not signed"
}
line() { printf '%s  Korvelin-%s-linux-x64.tar.gz\n' "$1" "$2"; }
# The program these roads release: an update installed here is never run.
program_stand_in="$work/stand-in"
printf '#!/bin/sh\nexit 0\n' >"$program_stand_in"
# The program $1 as the program file $2: a link where the file system allows it, as an update
# replaces the file by a rename and never writes into it.
place_program() {
  ln -f "$1" "$2" 2>/dev/null || objcopy --strip-debug "$1" "$2" || { fail "the program was not copied"; report; }
}
# The installed program file, the one an update replaces, with the menu folder: $exe becomes it.
install_program() {
  mkdir -p "$work/bin" "$HOME/Menü"
  place_program "$exe" "$work/bin/korvelin"
  exe="$work/bin/korvelin"
}

# Presses the program's control of that role and name through the accessibility bus.
press_control() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
