#!/usr/bin/env python3
"""Writes an answer of about SIZE_MB megabytes in one of three shapes:

  panel  {"data": {...}} holding nested objects, Unicode text, floats and integers beyond 64
         bits, as a finished ask's result does (the default);
  list   {"data": [...]}, a list of small flat objects of six scalar members;
  array  the same list as a bare array, without the envelope;
  page   {"data": [...], "total": N}, the same list beside a second member;
  tabpage  a page whose rows' texts hold tabs, which a table must align as the tabs split them;
  sparse   that page with 50 rows spread over it adding an extra column each;
  keyed  {"data": {"<id>": {...}, ...}}, the panel's players in one object keyed by id, out of order.

usage: make_answer.py FILE SIZE_MB [panel|list|array|page|tabpage|sparse|keyed]
"""
import json
import random
import sys

path, size = sys.argv[1], float(sys.argv[2]) * 1_000_000
shape = sys.argv[3] if len(sys.argv) > 3 else "panel"
random.seed(7)


def panel():
    words = ["größer", "café", "naïve", "日本語", "доступ", "emoji 🎮", "<b>&amp;</b>", "line\nbreak", "tab\tquote\""]
    players, total = [], 0
    while total < size:
        i = len(players)
        player = {
            "canonical_id": 10**6 + i,
            "profile": {
                "region": ["EU", "NA", "APAC"][i % 3],
                "age_band": {"low": 18 + i % 40, "high": 25 + i % 40},
                "libraries": {"owned": random.randint(0, 4000), "hours": round(random.random() * 1e4, 3)},
            },
            "answers": [
                {
                    "question": q,
                    "text": " ".join(random.choice(words) for _ in range(12)),
                    "score": random.random(),
                    "confidence": round(random.uniform(-1, 1), 6),
                    "tokens": 2**64 + random.randint(0, 10**9),
                }
                for q in range(3)
            ],
            "flags": [i % 2 == 0, None],
        }
        players.append(player)
        total += len(json.dumps(player, ensure_ascii=False).encode()) + 1
    return {"data": {"task_id": 77, "status": "done", "session_id": 900, "progress": {"done": len(players),
            "total": len(players)}, "feedback_by_player": players}}


def write_items(f, item_at):
    """Writes item_at(0), item_at(1), ... compact and comma-separated until they pass SIZE; returns how many."""
    i, total = 0, 0
    while total < size:
        text = ("," if i else "") + json.dumps(item_at(i), ensure_ascii=False, separators=(",", ":"))
        f.write(text)
        total += len(text.encode())
        i += 1
    return i


def write_rows(f, envelope, total_member):
    """Writes the list item by item, so that a large one is never held whole."""
    names = ["Ærø", "café", "日本語", "доступ", "naïve", "Smith & Co"]
    f.write('{"data":[' if envelope else "[")
    count = write_items(f, lambda i: {
        "id": 10**6 + i,
        "name": f"{random.choice(names)} {i}",
        "region": ["EU", "NA", "APAC"][i % 3],
        "score": round(random.random() * 100, 3),
        "active": i % 2 == 0,
        "owner": None if i % 5 == 0 else f"u{random.randint(0, 99999)}",
    })
    f.write("]" + (f',"total":{count}' if total_member else "") + ("}" if envelope else ""))


def write_tab_page(f, sparse_columns):
    """Writes a page of rows whose names and notes hold tabs, some rows adding a column of their own."""
    names = ["Ærø", "café", "日本語", "доступ", "naïve", "Smith & Co"]
    extra_every = max(1, int(size / 130 / (sparse_columns + 1))) if sparse_columns else 0

    def row(i):
        item = {
            "id": 10**6 + i,
            "name": f"{random.choice(names)}\t{i}",
            "region": ["EU", "NA", "APAC"][i % 3],
            "score": round(random.random() * 100, 3),
            "note": "\t".join(random.choice(names) for _ in range(1 + i % 3)),
            "active": i % 2 == 0,
        }
        if extra_every and i % extra_every == extra_every // 2 and i // extra_every < sparse_columns:
            item[f"extra_{i // extra_every}"] = f"x\t{i}"
        return item

    f.write('{"data":[')
    count = write_items(f, row)
    f.write(f'],"total":{count}}}')


def keyed_map():
    players = panel()["data"]["feedback_by_player"]
    ids = [str(p["canonical_id"]) for p in players]
    random.shuffle(ids)
    return {"data": dict(zip(ids, players))}


with open(path, "w", encoding="utf-8") as f:
    if shape == "panel":
        json.dump(panel(), f, ensure_ascii=False)
    elif shape in ("tabpage", "sparse"):
        write_tab_page(f, 50 if shape == "sparse" else 0)
    elif shape == "keyed":
        json.dump(keyed_map(), f, ensure_ascii=False)
    else:
        write_rows(f, shape != "array", shape == "page")
