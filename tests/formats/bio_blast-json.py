"""BLAST JSON (-outfmt 15, and each per-query file of -outfmt 13), for
biopython_check.py, which Biopython does not read: a small reader of the
report's documented layout with Python's json module. Each report holds its
query's "search" (PSI-BLAST: one per round, under "iterations"), each hit its
"description" list and "hsps"; one pair per HSP, query then hit, in file
order. As the pairwise text names them: BLAST's own "Query_N" and
"gnl|BL_ORD_ID|N" ids stand for none, and the title's first word is the id.
"""
import json


def readable(path):
    return path.endswith(".json")


def _name(seq_id, title, own_prefix):
    title = (title or "").strip()
    if (not seq_id or seq_id.startswith(own_prefix)) and title:
        return title.split()[0]
    return seq_id


def pairs(path):
    with open(path, encoding="utf-8") as f:
        reports = json.load(f)["BlastOutput2"]
    if isinstance(reports, dict):  # -outfmt 13: one report a file
        reports = [reports]
    for report in reports:
        results = report["report"]["results"]
        searches = ([r["search"] for r in results["iterations"]]
                    if "iterations" in results else [results["search"]])
        for search in searches:
            query = _name(search.get("query_id"), search.get("query_title"),
                          "Query_")
            for hit in search.get("hits", []):
                first = hit["description"][0]
                subject = _name(first.get("id"), first.get("title"),
                                "gnl|BL_ORD_ID|")
                for hsp in hit["hsps"]:
                    yield query, subject, hsp["qseq"], hsp["hseq"]
