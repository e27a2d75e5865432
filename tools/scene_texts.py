"""The game's words besides its voice lines: tools/texts.json, beside the line script
(tools/lines.json). The notices, the info boards, the console's pages, the opening story's panel,
the about panel, the walkthrough, the closing panel and the credits are written there, so that
every word the game shows or says lives in those two files."""
import json
import os

TEXTS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "texts.json")
_texts = None


def words(*path):
    """The words at `path` in texts.json (keys, or list indices); a clear error if absent."""
    global _texts
    if _texts is None:
        with open(TEXTS_FILE, encoding="utf-8") as f:
            _texts = json.load(f)
    node = _texts
    for i, key in enumerate(path):
        try:
            node = node[key]
        except (KeyError, IndexError, TypeError):
            where = ".".join(str(k) for k in path[:i + 1])
            raise SystemExit(f"{TEXTS_FILE}: {where}: missing") from None
    return node
