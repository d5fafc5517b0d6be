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
