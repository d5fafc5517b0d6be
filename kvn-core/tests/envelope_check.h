#pragma once

// Reads a crash-report envelope with Python's json module, as the service would: three lines,
// the item header's length that of the event line in bytes, every line valid JSON.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace kvn::test {

// The member at `path` ("exception.values.0.value", "header.dsn", "item.length") of the
// envelope's event, or "<invalid: …>".
inline std::string envelope_field(const std::string& envelope, const std::string& path) {
    TempDir dir("kvn-envelope");
    write_file(dir / "envelope", envelope);
    write_file(dir / "check.py", R"(import json, sys
raw = open(sys.argv[1], "rb").read()
lines = raw.split(b"\n")
if len(lines) != 4 or lines[3] != b"": sys.exit("not three lines")
header, item, event = (json.loads(l.decode("utf-8")) for l in lines[:3])
if item["length"] != len(lines[2]): sys.exit("length %d, event %d bytes" % (item["length"], len(lines[2])))
value = {"header": header, "item": item, **event}
for part in sys.argv[2].split("."):
    value = value[int(part)] if isinstance(value, list) else value[part]
print(value if isinstance(value, str) else json.dumps(value), end="")
)");
    const std::string command = "python3 '" + (dir / "check.py").string() + "' '" + (dir / "envelope").string() +
                                "' '" + path + "' > '" + (dir / "out").string() + "' 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    const std::string out = read_file(dir / "out");
    return ok ? out : "<invalid: " + out + ">";
}

}  // namespace kvn::test
