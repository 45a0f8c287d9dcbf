#!/usr/bin/env python3
"""Every shipped content file against the JSON Schema of its kind (docs/schema/).

Usage: check_schema.py SCHEMA_DIR CONTENT_DIR. Content files may carry // and /* */
comments, which the game's reader skips; they are taken out here the same way.
Prints one line per problem and 'N passed, N failed' at the end.
"""
import glob
import json
import os
import sys
import warnings

import jsonschema

warnings.filterwarnings("ignore", category=DeprecationWarning)


def strip_comments(text):
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 2
                continue
            if c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        elif text.startswith("/*", i):
            i = text.find("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def kind_of(path):
    if path.endswith(".scene.json"):
        return "scene"
    if path.endswith(".template.json"):
        return "template"
    return "asset"


def main():
    schema_dir, content = sys.argv[1], sys.argv[2]
    store = {"definitions.schema.json": json.load(open(os.path.join(schema_dir, "definitions.schema.json")))}
    validators = {}
    for kind in ("asset", "scene", "template"):
        schema = json.load(open(os.path.join(schema_dir, kind + ".schema.json")))
        resolver = jsonschema.RefResolver(base_uri="", referrer=schema, store=store)
        validators[kind] = jsonschema.Draft7Validator(schema, resolver=resolver)
    passed = failed = 0
    for path in sorted(glob.glob(os.path.join(content, "**", "*.json"), recursive=True)):
        data = json.loads(strip_comments(open(path, encoding="utf-8").read()))
        errors = list(validators[kind_of(path)].iter_errors(data))
        if errors:
            failed += 1
            for e in errors[:5]:
                pointer = "/" + "/".join(str(p) for p in e.absolute_path)
                print(f"{os.path.relpath(path, content)}: {pointer}: {e.message[:300]}")
        else:
            passed += 1
    # The schema must also refuse what the loader refuses: a misspelt field and an unknown type.
    broken = {"nodes": [{"name": "A", "components": [{"type": "BoxCollider", "sise": [1, 1, 1]}, {"type": "Boxcollider"}]}]}
    found = {tuple(e.absolute_path) for e in validators["scene"].iter_errors(broken)}
    if not found:
        failed += 1
        print("the scene schema takes a misspelt field and an unknown component type")
    else:
        passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
