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
