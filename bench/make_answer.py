#!/usr/bin/env python3
"""Writes a panel-shaped answer of about SIZE_MB megabytes: {"data": {...}} holding nested
objects, Unicode text, floats and integers beyond 64 bits, as a finished ask's result does.

usage: make_answer.py FILE SIZE_MB
"""
import json
import random
import sys

path, size = sys.argv[1], float(sys.argv[2]) * 1_000_000
random.seed(7)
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
answer = {"data": {"task_id": 77, "status": "done", "session_id": 900, "progress": {"done": len(players),
          "total": len(players)}, "feedback_by_player": players}}
with open(path, "w", encoding="utf-8") as f:
    json.dump(answer, f, ensure_ascii=False)
