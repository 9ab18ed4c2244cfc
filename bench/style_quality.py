#!/usr/bin/python3
"""How well a learned style makes names like a list's, on a fixed 80/20 split of each list
the built-in styles are learned from: the style is learned from 80% of the names and its
names are compared with the 20% held out, beside an order-2 character Markov chain trained
on the same 80%.

    bench/style_quality.py [BUILD_DIR]     (default build/release; needs sorvane-cli and
                                            bench_style built, ruby-faker and
                                            python3-fake-factory installed)

Prints every figure with its target and exits 1 when a target is missed.
"""
import collections
import json
import math
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "release")
CLI = BUILD / "cli" / "sorvane-cli"
BENCH = BUILD / "bench" / "bench_style"
NAMES = 20000
SPLIT_SEED = 38
LETTERS = {
    "en": ("aeiouy", "bcdfghjklmnpqrstvwxz"),
    "ru": ("аеёиоуыэюя", "бвгджзйклмнпрстфхцчшщ"),
}


def jsd(p, q):
    """Jensen-Shannon divergence, base 2, of two count tables."""
    sp, sq = sum(p.values()), sum(q.values())
    total = 0.0
    for k in set(p) | set(q):
        a, b = p.get(k, 0) / sp, q.get(k, 0) / sq
        m = (a + b) / 2
        if a:
            total += a / 2 * math.log2(a / m)
        if b:
            total += b / 2 * math.log2(b / m)
    return total


def bigrams(names):
    counts = collections.Counter()
    for n in names:
        marked = "^" + n + "$"
        counts.update(marked[i:i + 2] for i in range(len(marked) - 1))
    return counts


def lengths(names):
    return collections.Counter(len(n) for n in names)


def markov(train, count, rng):
    """Order-2 character chain with back-off to order 1 and 0 and a small prior."""
    prior = 0.1
    tri, bi, uni = (collections.defaultdict(collections.Counter) for _ in range(3))
    for n in train:
        marked = "^^" + n + "$"
        for i in range(2, len(marked)):
            tri[marked[i - 2:i]][marked[i]] += 1
            bi[marked[i - 1]][marked[i]] += 1
            uni[""][marked[i]] += 1
    alphabet = sorted(uni[""])
    uni_total = sum(uni[""].values())

    def p(ctx, x):
        pu = (uni[""][x] + prior) / (uni_total + prior * len(alphabet))
        b = bi.get(ctx[-1], collections.Counter())
        pb = (b[x] + pu) / (sum(b.values()) + 1)
        t = tri.get(ctx, collections.Counter())
        return (t[x] + pb) / (sum(t.values()) + 1)

    out = []
    while len(out) < count:
        ctx, name = "^^", ""
        while len(name) <= 24:
            weights = [p(ctx, x) for x in alphabet]
            x = rng.choices(alphabet, weights)[0]
            if x == "$":
                break
            name += x
            ctx = ctx[1] + x
        if 2 <= len(name) <= 24:
            out.append(name)
    return out


def runs(name, letters, three):
    run = 0
    for c in name:
        run = run + 1 if c in letters else 0
        if run >= three:
            return True
    return False


def figures(names, held, whole, train, lang):
    vowels, consonants = LETTERS[lang]
    openings = {n[:2] for n in whole}
    train_openings = {n[:2] for n in train}
    share = lambda f, ns: sum(1 for n in ns if f(n)) / len(ns)
    return {
        "bigram_jsd": jsd(bigrams(names), bigrams(held)),
        "length_jsd": jsd(lengths(names), lengths(held)),
        "new": share(lambda n: n not in whole, names),
        "ccc": share(lambda n: runs(n, consonants, 3), names),
        "vvv": share(lambda n: runs(n, vowels, 3), names),
        "held_ccc": share(lambda n: runs(n, consonants, 3), held),
        "held_vvv": share(lambda n: runs(n, vowels, 3), held),
        "unseen_openings": share(lambda n: n[:2] not in openings, names),
        "held_unseen_openings": share(lambda n: n[:2] not in train_openings, held),
    }


def cli(*args):
    return subprocess.run([str(CLI), "--seed", "1", *args], check=True, capture_output=True,
                          text=True).stdout


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        subprocess.run(["/usr/bin/python3", str(ROOT / "style/lists/extract.py"), str(tmp)],
                       check=True, capture_output=True)
        missed = []
        rng = random.Random(SPLIT_SEED)
        for lang in ("en", "ru"):
            whole = [n.strip().lower() for n in (tmp / f"{lang}.txt").read_text().split("\n")
                     if n.strip()]
            shuffled = whole[:]
            rng.shuffle(shuffled)
            cut = len(shuffled) * 4 // 5
            train, held = shuffled[:cut], shuffled[cut:]
            (tmp / "train.txt").write_text("\n".join(train) + "\n")
            styled = [n.lower() for n in cli(f"--learn-{lang}", str(tmp / "train.txt"), "--lang",
                                              lang, "--count", str(NAMES)).split()]
            chain = markov(train, NAMES, random.Random(1))
            s, m = (figures(x, held, set(whole), train, lang) for x in (styled, chain))
            # Names of the list are drawn again only where the style knows them: the share of
            # new names is that of the style learned from the whole list, the one shipped.
            shipped = [n.lower() for n in cli("--style", "given", "--lang", lang, "--count",
                                               str(NAMES)).split()]
            shipped_new = sum(1 for n in shipped if n not in set(whole)) / len(shipped)
            print(f"{lang}: {len(whole)} names, {len(train)} learned, {len(held)} held out")
            print(f"  sample: {' '.join(styled[:12])}")
            checks = [
                ("bigram JSD", s["bigram_jsd"], 1.15 * m["bigram_jsd"],
                 f"(Markov {m['bigram_jsd']:.4f})"),
                ("length JSD", s["length_jsd"], 0.05, f"(Markov {m['length_jsd']:.4f})"),
                ("names not in the list", -shipped_new, -0.99,
                 f"(learned from 80%: {s['new']:.4f}; Markov {m['new']:.3f})"),
                ("3+ consonants", s["ccc"], max(0.02, s["held_ccc"]), ""),
                ("3+ vowels", s["vvv"], max(0.02, s["held_vvv"]), ""),
                ("unseen openings", s["unseen_openings"], s["held_unseen_openings"] + 0.01,
                 f"(Markov {m['unseen_openings']:.4f})"),
            ]
            for what, value, most, note in checks:
                ok = value <= most
                shown = (f"{-value:.4f} >= {-most:.4f}" if value < 0 else
                         f"{value:.4f} <= {most:.4f}")
                print(f"  {what:22} {shown} {note} {'ok' if ok else 'MISSED'}")
                if not ok:
                    missed.append(f"{lang} {what}")
            # Learning 1 MB of names, the whole process.
            big = tmp / "big.txt"
            text = "\n".join(whole) + "\n"
            big.write_text(text * (2**20 // len(text.encode()) + 1))
            start = time.perf_counter()
            cli(f"--learn-{lang}", str(big), "--lang", lang, "--count", "0")
            took = time.perf_counter() - start
            ok = took < 0.5
            print(f"  learning {big.stat().st_size / 2**20:.2f} MB: {took:.3f} s <= 0.5 "
                  f"{'ok' if ok else 'MISSED'}")
            if not ok:
                missed.append(f"{lang} learning time")
        bench = json.loads(subprocess.run(
            [str(BENCH), "--benchmark_format=json", "--benchmark_min_time=0.2"], check=True,
            capture_output=True, text=True).stdout)["benchmarks"]
        by = {b["name"]: b for b in bench}
        for code, lang in (("0", "ru"), ("1", "en")):
            plain = by[f"PlainNames/{code}"]["cpu_time"]
            styled = by[f"StyledNames/{code}/1"]
            bare = by[f"StyledNames/{code}/0"]
            ratio = styled["cpu_time"] / plain
            overhead = styled["draws_per_name"] / bare["draws_per_name"] - 1
            print(f"{lang}: time per name {styled['cpu_time']:.1f} ns vs plain {plain:.1f} ns: "
                  f"{ratio:.2f}x <= 3 {'ok' if ratio <= 3 else 'MISSED'}")
            print(f"{lang}: drawing list names again: {100 * overhead:.2f}% more draws <= 10% "
                  f"{'ok' if overhead <= 0.10 else 'MISSED'}")
            if ratio > 3:
                missed.append(f"{lang} time per name")
            if overhead > 0.10:
                missed.append(f"{lang} draw overhead")
        if missed:
            print("missed: " + ", ".join(missed))
            sys.exit(1)
        print("every target holds")


if __name__ == "__main__":
    main()
