# Shared by the end-to-end tests of the version-1 import. Sourced.

# Writes a version-1 settings file: v1_settings_file PATH NAME=VALUE... (each a setting of the
# file, in order).
v1_settings_file() {
  local path="$1" setting
  shift
  {
    printf '<?xml version="1.0" encoding="utf-8"?>\n<configuration>\n  <userSettings>\n'
    printf '    <Korvelin.Properties.Settings>\n'
    for setting in "$@"; do
      printf '      <setting name="%s" serializeAs="String"><value>%s</value></setting>\n' \
        "${setting%%=*}" "${setting#*=}"
    done
    printf '    </Korvelin.Properties.Settings>\n  </userSettings>\n</configuration>\n'
  } >"$path"
}
