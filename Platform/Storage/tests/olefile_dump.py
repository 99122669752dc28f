#!/usr/bin/python3
# Lists a compound file with the independent olefile reader: one JSON object per element.
import hashlib
import json
import sys

import olefile

path = sys.argv[1]
if not olefile.isOleFile(path):
    print(json.dumps({"error": "not an OLE file"}))
    sys.exit(1)
ole = olefile.OleFileIO(path)
out = {"root_clsid": ole.root.clsid, "entries": []}

NOSTREAM = 0xFFFFFFFF


def black_height(sid, parent_red, keys):
    """Checks the red-black tree of siblings below sid; returns its black height."""
    if sid == NOSTREAM:
        return 1
    e = ole._load_direntry(sid)
    red = e.color == 0
    if red and parent_red:
        raise ValueError("red entry below a red entry")
    left = black_height(e.sid_left, red, keys)
    keys.append((len(e.name), e.name.upper()))
    right = black_height(e.sid_right, red, keys)
    if left != right:
        raise ValueError("unequal black heights")
    return left + (0 if red else 1)


def check_tree(sid):
    e = ole._load_direntry(sid)
    if e.entry_type in (olefile.STGTY_STORAGE, olefile.STGTY_ROOT):
        keys = []
        if e.sid_child != NOSTREAM and ole._load_direntry(e.sid_child).color == 0:
            raise ValueError("red root of a sibling tree")
        black_height(e.sid_child, False, keys)
        if keys != sorted(keys):
            raise ValueError("siblings out of order")
        for kid in e.kids:
            check_tree(kid.sid)


try:
    check_tree(0)
    out["tree_ok"] = True
except ValueError as err:
    out["tree_ok"] = str(err)
for names in ole.listdir(streams=True, storages=True):
    entry = "/".join(names)
    kind = ole.get_type(names)
    item = {"path": entry, "type": "stream" if kind == olefile.STGTY_STREAM else "storage"}
    if kind == olefile.STGTY_STREAM:
        data = ole.openstream(names).read()
        item["size"] = len(data)
        item["declared_size"] = ole.get_size(names)
        item["sha256"] = hashlib.sha256(data).hexdigest()
    else:
        sid = ole._find(names)
        item["clsid"] = ole.direntries[sid].clsid
    out["entries"].append(item)
if ole.exists("\x05SummaryInformation"):
    meta = ole.get_metadata()
    out["summary"] = {
        "title": (meta.title or b"").decode("utf-8"),
        "author": (meta.author or b"").decode("utf-8"),
        "comments": (meta.comments or b"").decode("utf-8"),
        "create_time": meta.create_time.isoformat() if meta.create_time else None,
    }
ole.close()
print(json.dumps(out, sort_keys=True))
