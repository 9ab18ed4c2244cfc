#!/usr/bin/python3
"""Writes the given-name lists the built-in styles are learned from, taken from Debian's
ruby-faker (English; Expat) and python3-fake-factory (Russian; Expat) with ruby-faker's
Russian names added. Each list holds every name once, letters of its alphabet only.

    style/lists/extract.py OUT_DIR    ->  OUT_DIR/en.txt, OUT_DIR/ru.txt
"""
import pathlib
import re
import sys

FAKER_RUBY = pathlib.Path("/usr/share/rubygems-integration/all/gems")
FAKER_PY = pathlib.Path("/usr/lib/python3/dist-packages/faker/providers/person/ru_RU")


def ruby_locale(name):
    found = sorted(FAKER_RUBY.glob("faker-*/lib/locales/" + name))
    if not found:
        sys.exit("ruby-faker is not installed (apt-get install ruby-faker)")
    return found[-1].read_text(encoding="utf-8")


def lists(text, keys):
    names = []
    for key in keys:
        for m in re.finditer(key + r": \[(.*?)\]", text, re.S):
            names += [x.strip().strip("\"'") for x in m.group(1).split(",")]
    return names


def once(names, letters):
    seen, kept = set(), []
    for n in names:
        if re.fullmatch(letters, n.lower()) and n.lower() not in seen:
            seen.add(n.lower())
            kept.append(n)
    return kept


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    en = once(lists(ruby_locale("en/name.yml"),
                    ["male_first_name", "female_first_name", "neutral_first_name"]), "[a-z]+")
    if not FAKER_PY.exists():
        sys.exit("python3-fake-factory is not installed (apt-get install python3-fake-factory)")
    sys.path.insert(0, str(FAKER_PY.parents[3]))
    from faker.providers.person.ru_RU import Provider  # pylint: disable=import-outside-toplevel
    ru = once(list(Provider.first_names) + lists(ruby_locale("ru.yml"),
                                                ["male_first_name", "female_first_name"]),
              "[а-яё]+")
    (out / "en.txt").write_text("\n".join(en) + "\n", encoding="utf-8")
    (out / "ru.txt").write_text("\n".join(ru) + "\n", encoding="utf-8")
    print(f"{len(en)} English, {len(ru)} Russian names")


main()
