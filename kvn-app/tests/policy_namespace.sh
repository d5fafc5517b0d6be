# For a road that runs under a system policy of its own, sourced before run_support.sh:
# `run_under_policy LAYER EXE [FOLDER...]` runs the calling script again with EXE, as the user
# who started it, in a mount namespace whose /etc shows LAYER's files over the system's; then
# removes LAYER and the FOLDERs and exits with the script's status (77 where no such namespace
# can be made here).
run_under_policy() {
  local layer="$1" exe="$2" status=0
  shift 2
  chmod -R a+rX "$layer"
  KVN_POLICY_NAMESPACE="$layer" unshare --user --map-root-user --mount sh -c '
      mount -t overlay overlay -o "lowerdir=$KVN_POLICY_NAMESPACE:/etc" /etc || exit 77
      exec unshare --user --map-user="$1" --map-group="$2" "$0" "$3"' \
    "$0" "$(id -u)" "$(id -g)" "$exe" || status=$?
  rm -rf "$layer" "$@"
  if [ "$status" -eq 77 ]; then echo "no private mount namespace here: $(uname -r)" >&2; fi
  exit "$status"
}

# `under_policy_text EXE TEXT`: outside the namespace, runs the calling script again under a
# policy.toml of TEXT (a printf format without arguments); inside it, does nothing.
under_policy_text() {
  [ -z "${KVN_POLICY_NAMESPACE:-}" ] || return 0
  local layer
  layer=$(mktemp -d)
  chmod 755 "$layer"
  mkdir -p "$layer/korvelin"
  # shellcheck disable=SC2059 # the text is the format
  printf "$2" >"$layer/korvelin/policy.toml"
  run_under_policy "$layer" "$1"
}

# `under_policy_folder EXE [TEXT]`: as under_policy_text, but /etc/korvelin is a link to a
# folder of its own (policy.toml of TEXT in it, none without), which the road may change
# while the program runs.
under_policy_folder() {
  [ -z "${KVN_POLICY_NAMESPACE:-}" ] || return 0
  local layer pinned
  layer=$(mktemp -d)
  pinned=$(mktemp -d)
  chmod 755 "$layer" "$pinned"
  ln -s "$pinned" "$layer/korvelin"
  # shellcheck disable=SC2059 # the text is the format
  [ $# -lt 2 ] || printf "$2" >"$pinned/policy.toml"
  run_under_policy "$layer" "$1" "$pinned"
}

# `under_hanging_policy EXE TEXT`: as under_policy_text, but policy.toml lies on a drive
# (blocking_drive.py) whose look-ups below its top do not answer while the file named in
# $KVN_POLICY_DEAD exists; the drive, mounted where only this test sees it, goes with the run.
under_hanging_policy() {
  [ -z "${KVN_POLICY_NAMESPACE:-}" ] || return 0
  if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$1"
  fi
  command -v fusermount3 >/dev/null && [ -e /dev/fuse ] || { echo "FUSE is not possible here" >&2; exit 77; }
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "python3-fusepy missing (scripts/setup installs it)" >&2; exit 1; }
  local layer drive text
  layer=$(mktemp -d)
  drive=$(mktemp -d)
  text=$(mktemp)
  export KVN_POLICY_DEAD="$layer.dead"
  touch "$KVN_POLICY_DEAD"
  # shellcheck disable=SC2059 # the text is the format
  printf "$2" >"$text"
  trap 'rm -f "$KVN_POLICY_DEAD"; fusermount3 -u -z "'"$drive"'" 2>/dev/null; rmdir "'"$drive"'"; rm -f "'"$text"'"' EXIT
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/blocking_drive.py" "$drive" "$KVN_POLICY_DEAD" below \
    "policy.toml=$text" >"$text.log" 2>&1 &
  local tries=0
  until grep -q " $drive " /proc/self/mountinfo; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 $! 2>/dev/null; then
      grep -qi -e permit -e denied "$text.log" && { echo "FUSE mounts are not permitted here" >&2; rm -f "$text.log"; exit 77; }
      echo "the drive did not mount: $(cat "$text.log")" >&2
      rm -f "$text.log"
      exit 1
    fi
    sleep 0.1
  done
  rm -f "$text.log"
  chmod 755 "$layer"
  ln -s "$drive" "$layer/korvelin"
  run_under_policy "$layer" "$1"
}
