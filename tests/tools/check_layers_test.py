#!/usr/bin/env python3
"""tools/check_layers.py on small trees made for it: each include that crosses a layer fails the
check with a line naming the file, the include and the rule; what the layers allow passes."""

import contextlib
import importlib.util
import io
import pathlib
import subprocess
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"
# Run in this process, as its command line would run it: a tree a case, many cases.
_spec = importlib.util.spec_from_file_location("check_layers", CHECK)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# A tree in which every include is allowed: each layer includes all it may, its own folder also
# by a name beside it, and libraries in angle brackets.
ALLOWED = {
    "engine/words.cpp": '#include "engine/words.hpp"\n#include "words.hpp"\n#include <vector>\n',
    "engine/words.hpp": "#pragma once\n#include <string>\n",
    "pc/machine.cpp": '#include "pc/machine.hpp"\n#include <unistd.h>\n',
    "pc/machine.hpp": "#pragma once\n",
    "host/png.cpp": '#include "host/png.hpp"\n#include "pc/machine.hpp"\n#include <png.h>\n',
    "host/png.hpp": "#pragma once\n",
    "toolkit/form.cpp": '#include "toolkit/form.hpp"\n#include "pc/machine.hpp"\n',
    "toolkit/form.hpp": "#pragma once\n",
    "screens/work_screen.cpp": '#include "screens/work_screen.hpp"\n#include "toolkit/form.hpp"\n'
                               '#include "engine/words.hpp"\n#include "pc/machine.hpp"\n',
    "screens/work_screen.hpp": "#pragma once\n",
    "output/report.cpp": '#include "output/report.hpp"\n#include "screens/work_screen.hpp"\n'
                         '#include "toolkit/form.hpp"\n#include "engine/words.hpp"\n'
                         '#include "pc/machine.hpp"\n',
    "output/report.hpp": "#pragma once\n",
    "app/program.cpp": '#include "output/report.hpp"\n#include "screens/work_screen.hpp"\n'
                       '#include "toolkit/form.hpp"\n#include "engine/words.hpp"\n'
                       '#include "pc/machine.hpp"\n#include "host/png.hpp"\n',
    "data/make_lists.cpp": '#include "engine/words.hpp"\n#include "pc/machine.hpp"\n',
    # Not a layer: the tests include whatever they test.
    "tests/engine/words_test.cpp": '#include "screens/work_screen.hpp"\n#include "host/png.hpp"\n',
}

ENGINE_RULE = "engine/ may include only the standard library and engine/"
PC_RULE = "pc/ may include only the standard library and pc/"
HOST_RULE = "host/ may include, of this tree, only host/ and pc/"
TOOLKIT_RULE = "toolkit/ may include, of this tree, only toolkit/ and pc/"
SCREENS_RULE = "screens/ may include, of this tree, only screens/, toolkit/, engine/ and pc/"
OUTPUT_RULE = "output/ may include, of this tree, only output/, screens/, toolkit/, engine/ and pc/"
DATA_RULE = "data/ may include, of this tree, only data/, engine/ and pc/"

# (file, its text, the one line the check prints)
CROSSINGS = [
    ("engine/words.cpp", '#include "screens/work_screen.hpp"\n',
     "engine/words.cpp:1 includes screens/work_screen.hpp: " + ENGINE_RULE),
    ("engine/words.hpp", '#pragma once\n  #  include "pc/machine.hpp"  // the machine\n',
     "engine/words.hpp:2 includes pc/machine.hpp: " + ENGINE_RULE),
    ("engine/words.cpp", '#include "../screens/work_screen.hpp"\n',
     "engine/words.cpp:1 includes screens/work_screen.hpp: " + ENGINE_RULE),
    ("engine/words.cpp", "#include <screens/work_screen.hpp>\n",
     "engine/words.cpp:1 includes screens/work_screen.hpp: " + ENGINE_RULE),
    ("engine/words.cpp", '#include "png.h"\n', "engine/words.cpp:1 includes png.h: " + ENGINE_RULE),
    ("engine/detail/cost.hpp", '#include "../../toolkit/form.hpp"\n',
     "engine/detail/cost.hpp:1 includes toolkit/form.hpp: " + ENGINE_RULE),
    ("pc/machine.cpp", '#include "engine/words.hpp"\n',
     "pc/machine.cpp:1 includes engine/words.hpp: " + PC_RULE),
    ("pc/machine.hpp", '#include "host/png.hpp"\n',
     "pc/machine.hpp:1 includes host/png.hpp: " + PC_RULE),
    ("host/png.cpp", '#include "toolkit/form.hpp"\n',
     "host/png.cpp:1 includes toolkit/form.hpp: " + HOST_RULE),
    ("toolkit/form.hpp", '#include "host/png.hpp"\n',
     "toolkit/form.hpp:1 includes host/png.hpp: " + TOOLKIT_RULE),
    ("toolkit/form.cpp", '#include "engine/words.hpp"\n',
     "toolkit/form.cpp:1 includes engine/words.hpp: " + TOOLKIT_RULE),
    ("screens/work_screen.cpp", '#include "output/report.hpp"\n',
     "screens/work_screen.cpp:1 includes output/report.hpp: " + SCREENS_RULE),
    ("screens/work_screen.hpp", '#include "host/png.hpp"\n',
     "screens/work_screen.hpp:1 includes host/png.hpp: " + SCREENS_RULE),
    ("output/report.cpp", '#include "app/program.hpp"\n',
     "output/report.cpp:1 includes app/program.hpp: " + OUTPUT_RULE),
    ("output/report.hpp", '#include "host/png.hpp"\n',
     "output/report.hpp:1 includes host/png.hpp: " + OUTPUT_RULE),
    ("data/make_lists.cpp", '#include "host/png.hpp"\n',
     "data/make_lists.cpp:1 includes host/png.hpp: " + DATA_RULE),
    ("data/make_lists.cpp", '#include "app/exit_status.hpp"\n',
     "data/make_lists.cpp:1 includes app/exit_status.hpp: " + DATA_RULE),
]


def make_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def check(root):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        status = check_layers.main([str(CHECK), str(root)])
    return status, out.getvalue(), err.getvalue()


class CheckLayersTest(unittest.TestCase):
    def test_what_the_layers_allow_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(pathlib.Path(folder), ALLOWED)
            self.assertEqual(check(folder), (0, "", ""))

    def test_each_crossing_fails_naming_the_rule(self):
        for name, text, line in CROSSINGS:
            with self.subTest(file=name, text=text), tempfile.TemporaryDirectory() as folder:
                make_tree(pathlib.Path(folder), {**ALLOWED, name: text})
                self.assertEqual(check(folder), (1, line + "\n", ""))

    def test_in_a_git_tree_a_file_not_yet_added_counts(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, ALLOWED)
            subprocess.run(["git", "init", "-q", folder], check=True)
            subprocess.run(["git", "-C", folder, "add", "."], check=True)
            make_tree(root, {"engine/new.cpp": '#include "screens/work_screen.hpp"\n'})
            self.assertEqual(check(folder), (
                1, "engine/new.cpp:1 includes screens/work_screen.hpp: " + ENGINE_RULE + "\n", ""))

    def test_a_tree_without_layers_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            status, out, err = check(folder)
            self.assertEqual((status, out), (66, ""))
            self.assertIn("holds no sources of the layers", err)


if __name__ == "__main__":
    unittest.main()
