#!/usr/bin/env bash
# Builds the version-1 settings reader's libFuzzer target with clang (AddressSanitizer and
# UBSan) and runs it.
#   bench/fuzz/run_v1_fuzz.sh [seconds, default 60] [more libFuzzer options]
# The corpus grows in build/fuzz/v1-corpus; a crashing input lands in build/fuzz/ as
# crash-<hash>. Once it is fixed, keep such an input in kvn-core/tests/data/v1import/fuzz/,
# which later runs take as seeds, and make it a case of kvn-core/tests/v1_import_test.cpp.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
shift || true
out="$top/build/fuzz"
objects="$out/v1-objects"
mkdir -p "$out/v1-corpus" "$out/v1-seeds" "$objects/generated/lib"

# The import reaches the configuration's readers and writers, the log and the file reading:
# their folders are compiled whole into an archive, of which the linker takes what is used.
# The TOML parser comes from the installed library, as in the program: its header-only form
# has assertions and reachable "unreachable" marks that the library's build has not.
flags=(-std=c++2b -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
  -fno-sanitize-recover=undefined -DTOML_EXCEPTIONS=0 -DTOML_HEADER_ONLY=0 -DTOML_SHARED_LIB=1
  -I "$top/bench/fuzz/compat" -I "$top/kvn-core/src" -I "$objects/generated")
sed 's/@PROJECT_VERSION@/0.0.0-fuzz/' "$top/kvn-core/version.h.in" > "$objects/generated/lib/version.h"
sources=("$top"/kvn-core/src/{v1import,config,text,lib,log,io}/*.cpp
  "$top"/kvn-core/src/entry/{menu_entry,menu_entry_parts,link_target_extension}.cpp)
compile() {
  local source="$1" object="$objects/$(basename "$(dirname "$1")")_$(basename "$1" .cpp).o"
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ]; then
    clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" 2>"$object.log" || rm -f "$object"
  fi
}
export -f compile
export objects
export flags_text="${flags[*]}"
printf '%s\n' "${sources[@]}" | xargs -P "${KVN_JOBS:-3}" -I{} bash -c 'flags=($flags_text); compile "$1"' _ {}
rm -f "$objects/core.a"
# Some files use what clang 14 cannot compile (source_location, lambdas capturing bindings);
# the import needs none of them.
ar rcs "$objects/core.a" "$objects"/*.o
clang++ "${flags[@]}" -fsanitize=fuzzer "$top/bench/fuzz/v1_settings_fuzz.cpp" "$objects/core.a" \
  -ltomlplusplus -licuuc -lfmt -lz -o "$out/v1_fuzz"

# Seeds: version-1 files and an exported settings file of the kinds the reader must understand.
python3 - "$out/v1-seeds" <<'PY'
import os, sys
out = sys.argv[1]
def v1(settings):
    body = "".join(f'<setting name="{n}" serializeAs="String"><value>{v}</value></setting>\n' for n, v in settings)
    return ('<?xml version="1.0" encoding="utf-8"?>\n<configuration><userSettings>\n'
            f"<Korvelin.Properties.Settings>\n{body}</Korvelin.Properties.Settings>\n"
            "</userSettings></configuration>\n")
full = v1([("PathDirectory", r"C:\Users\alice\Dropbox\Menu"), ("PathsAddToMainMenu", r"D:\A recursiv:true onlyFiles:false|%USERPROFILE%\B"),
           ("HotKey", "Strg+Umschalttaste+Eingabe"), ("ColorBackground", "255, 128, 0"), ("ColorSelectedItem", "RebeccaPurple"),
           ("SizeInPercent", "+120"), ("MaximumMenuHeight", "540"), ("CurrentCultureInfoName", "pt_BR"),
           ("SortByDate", "True"), ("HideTaskbarForm", "false"), ("SearchPattern", "<![CDATA[*.lnk&amp;]]>")])
seeds = {
    "full.config": full.encode(),
    "utf16.config": ("\ufeff" + full).encode("utf-16-le"),
    "cp1252.config": v1([("PathDirectory", r"C:\Menü")]).encode("cp1252"),
    "refs.config": v1([("A&#0;", "&#x41;&amp;lt;&#xD800;&#0;&#+65;")]).encode(),
    "cut.config": full[: len(full) // 2].encode(),
    "export.toml": b'size_percent = 120\nhotkey = "control+alt+KeyM"\n[[extra_paths]]\npath = "/a"\nrecursive = true\n',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
PY
regressions="$top/kvn-core/tests/data/v1import/fuzz"

# The files of a run live in a private folder, on a memory file system when there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cd "$out"
./v1_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 "$@" \
  v1-corpus v1-seeds $( [ -d "$regressions" ] && echo "$regressions" )
