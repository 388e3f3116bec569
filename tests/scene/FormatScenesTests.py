"""The scene formatter: compact, stable, and it keeps what authors wrote (comments, numbers)."""

import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "format-scenes.py")
spec = importlib.util.spec_from_file_location("format_scenes", SCRIPT)
fmt = importlib.util.module_from_spec(spec)
spec.loader.exec_module(fmt)

ONE_PER_LINE = """{
 "name": "Pist",
 "objects": [
  {
   "name": "Agac",
   "position": [
    -47.6,
    1.53,
    75.10
   ],
   "components": [
    {
     "type": "MeshFilter",
     "mesh": {
      "shape": "cylinder",
      "radius": 0.3,
      "height": 3.05
     }
    }
   ]
  }
 ]
}
"""

COMMENTED = """// Pist: a test track
{
  "name": "Pist", // shown in the menu
  /* the objects,
     in drawing order */
  "objects": [ // first the ground
    {"name": "Zemin", "position": [0, 0, 0]}, // flat
    // then the road
    {"name": "Yol",
     "components": [{"type": "MeshFilter", "mesh": {"shape": "road", "width": 13.0}}]}
    // nothing after the road
  ]
}
// end
"""


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


class Formatter(unittest.TestCase):
    def test_one_number_per_line_becomes_compact_and_keeps_the_data_and_number_text(self):
        out = fmt.format_text(ONE_PER_LINE)
        self.assertEqual(json.loads(out), json.loads(ONE_PER_LINE))
        self.assertIn('"position": [-47.6, 1.53, 75.10]', out)  # 75.10 written as it was
        self.assertIn('{"type": "MeshFilter", "mesh": {"shape": "cylinder", "radius": 0.3, '
                      '"height": 3.05}}', out)
        self.assertLess(out.count("\n"), ONE_PER_LINE.count("\n") / 2)
        self.assertTrue(all(len(line) <= fmt.WIDTH for line in out.splitlines()))

    def test_every_comment_is_kept_in_place_and_the_output_is_stable(self):
        out = fmt.format_text(COMMENTED)
        for comment in ["// Pist: a test track", '"name": "Pist", // shown in the menu',
                        "/* the objects,\n     in drawing order */", "// first the ground",
                        '{"name": "Zemin", "position": [0, 0, 0]}, // flat', "// then the road",
                        "// nothing after the road", "// end"]:
            self.assertIn(comment, out)
        self.assertLess(out.index("// then the road"), out.index('"name": "Yol"'))
        self.assertEqual(fmt.format_text(out), out)

    def test_long_lists_wrap_within_the_width_and_formatting_twice_changes_nothing(self):
        points = [[i * 1.25, 0.02, -i * 7.5] for i in range(40)]
        text = json.dumps({"mesh": {"shape": "road", "points": points}}, indent=1)
        out = fmt.format_text(text)
        self.assertEqual(json.loads(out), json.loads(text))
        self.assertTrue(all(len(line) <= fmt.WIDTH for line in out.splitlines()))
        self.assertIn("[1.25, 0.02, -7.5], [2.5, 0.02, -15.0]", out)
        self.assertEqual(fmt.format_text(out), out)

    def test_check_names_unformatted_files_and_broken_ones_with_their_line(self):
        with tempfile.TemporaryDirectory() as d:
            good = os.path.join(d, "good.json")
            bad = os.path.join(d, "bad.json")
            broken = os.path.join(d, "broken.json")
            with open(good, "w") as f:
                f.write(fmt.format_text(ONE_PER_LINE))
            with open(bad, "w") as f:
                f.write(ONE_PER_LINE)
            result = run("--check", good, bad)
            self.assertEqual(result.returncode, 1)
            self.assertIn("bad.json", result.stderr)
            self.assertNotIn("good.json", result.stderr)
            with open(bad) as f:
                self.assertEqual(f.read(), ONE_PER_LINE, "--check changes nothing")
            self.assertEqual(run(bad).returncode, 0)
            self.assertEqual(run("--check", d.rstrip("/") + "/bad.json").returncode, 0)
            with open(broken, "w") as f:
                f.write('{\n  "name": "X",\n  "objects": [1, 2,, 3]\n}\n')
            result = run(broken)
            self.assertEqual(result.returncode, 2)
            self.assertIn("broken.json:3:", result.stderr)


if __name__ == "__main__":
    unittest.main()
