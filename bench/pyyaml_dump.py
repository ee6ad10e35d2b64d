#!/usr/bin/env python3
"""The YAML benchmark's reference: PyYAML on libyaml's C emitter, the JSON answer's "data" read
with json.load and written with yaml.dump (CSafeDumper, sorted keys) to standard output.

usage: pyyaml_dump.py FILE
"""
import json
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as f:
    data = json.load(f)["data"]
yaml.dump(data, sys.stdout, Dumper=yaml.CSafeDumper, sort_keys=True)
