#!/usr/bin/env python3
"""Prints the library's registry keys in a Wine prefix, both views, one line per key or value:
    tests/installer_keys.py PREFIX WXI...
The library's keys are the ones the installer's components (WXI) name: CLSID\\{clsid},
Interface\\{iid}, TypeLib\\{libid} and the ProgIDs, with everything below them, in the 64-bit
view (Software\\Classes) and the 32-bit one (Software\\Classes\\Wow6432Node); and any other key
with a value that names the library's DLL. Read from the prefix's system.reg, so the prefix's
wineserver must have ended (it writes the file then). Lines are "VIEW KEY" for a key and
"VIEW KEY\\[NAME] = VALUE" for a value ("@" the default value), sorted and each once; paths in
lower case, so that what registration writes and what the installer writes compare equal:
- VIEW is 64 or 32 for the CLSID and Interface keys, "shared" for the others, which the
  platform's registration writes in the one view that both architectures read and the
  installer in the view of the component's architecture;
- HELPDIR, one value that both DLLs write, shows "(a DLL's folder)" when it names the folder
  of one of the type library's entries, and a folder's trailing backslash is left off."""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
CLASSES = "software\\classes\\"
WOW = "wow6432node\\"


def library_roots(wxis):
    """The first two parts of every key the components name ("clsid\\{...}", "korvel10.global")."""
    roots = set()
    for wxi in wxis:
        for e in ET.parse(wxi).getroot().iter():
            if e.tag in (WIX + "RegistryValue", "RegistryValue") and e.get("Key"):
                parts = e.get("Key").lower().split("\\")
                roots.add("\\".join(parts[:2]) if parts[0] in ("clsid", "interface", "typelib") else parts[0])
    return roots


def unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def read_reg(path):
    """{key: {name: value}} of a registry file (string values; others as their text)."""
    keys, current = {}, None
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        m = re.match(r"^\[(.*)\] \d+$", line)
        if m:
            current = keys.setdefault(unescape(m.group(1)).lower(), {})
            continue
        if current is None or not line or line.startswith("#"):
            continue
        m = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
        if m:
            name = "@" if m.group(1) == "@" else unescape(m.group(1)[1:-1]).lower()
            value = m.group(2)
            current[name] = unescape(value[1:-1]) if value.startswith('"') else value
    return keys


def normal(value):
    value = value.lower()
    return value[:-1] if value.endswith("\\") and len(value) > 3 else value


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: tests/installer_keys.py PREFIX WXI...")
    roots = library_roots(sys.argv[2:])
    keys = read_reg(pathlib.Path(sys.argv[1]) / "system.reg")
    out = set()
    dll_folders = {normal(v).rsplit("\\", 1)[0] for k, vs in keys.items() if re.search(r"\\0\\win(32|64)$", k)
                   for v in vs.values()}
    for key, values in keys.items():
        if not key.startswith(CLASSES):
            names_dll = any("korvel10.dll" in v.lower() for v in values.values())
            if names_dll:
                out.add(f"other {key}")
            continue
        rest = key[len(CLASSES):]
        view = "64"
        if rest.startswith(WOW):
            view, rest = "32", rest[len(WOW):]
        parts = rest.split("\\")
        root = "\\".join(parts[:2]) if parts[0] in ("clsid", "interface", "typelib") else parts[0]
        if root not in roots and not any("korvel10.dll" in v.lower() for v in values.values()):
            continue
        if parts[0] not in ("clsid", "interface"):
            view = "shared"
        out.add(f"{view} {rest}")
        for name, value in values.items():
            # An empty default value is a key with no value to the installer.
            if name == "@" and value == "":
                continue
            value = normal(value)
            if parts[-1] == "helpdir" and value in dll_folders:
                value = "(a DLL's folder)"
            out.add(f"{view} {rest}\\[{name}] = {value}")
    for line in sorted(out):
        print(line)


if __name__ == "__main__":
    main()
