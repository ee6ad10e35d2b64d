#!/usr/bin/env python3
"""Writes a JSON answer of about SIZE_MB megabytes: {"data": [ {...}, ... ]}.

usage: make_answer.py FILE SIZE_MB
"""
import json
import random
import sys

path, size = sys.argv[1], float(sys.argv[2]) * 1_000_000
random.seed(7)
items, total = [], 0
while total < size:
    i = len(items)
    item = {
        "appid": 100000 + i,
        "name": f"Game <{i}> & friends",
        "price": round(random.random() * 60, 2),
        "reviews": random.randint(0, 10**7),
        "tags": ["Action", "Indie", "RPG"][: i % 3 + 1],
        "released": i % 2 == 0,
        "score": random.random(),
        "developer": {"name": f"Studio {i % 97}", "country": "SE"},
    }
    items.append(item)
    total += len(json.dumps(item)) + 2
with open(path, "w") as f:
    json.dump({"data": items}, f)
