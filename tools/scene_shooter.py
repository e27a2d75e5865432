"""The club screen's game: the shooter's field and its on-screen controls under the play panel
player.objs[24], the close-up camera that looks at the field, its music, and the bullet and
enemy templates.

make_scenes.py consumes what this module gives where the objects it shapes are made: add_field
right after it makes the play panel (PROP_CONTENTS), CHECK_CAMERAS when it makes the close-up
cameras, MUSIC when it makes the sound effects, add_templates with the scene's templates. Each
object is made once, complete, under its parent.

The field stands far from the town, where no world camera reaches. It is an upright plane seen
from the front: the ship moves left and right along the row at its bottom, bullets fly up (+y),
enemies fall from the spawn row at its top. The ship is turned half round, so that its own x
axis (goleft: +1) points to the left of the view.
"""
from scene_build import comp, least, obj, rect, sound, text
from scene_texts import words as texts

PANEL = 24    # player.objs: the club screen's play panel (game::club::kPanel)
CAMERA = 9    # player.checkCams: the club screen's close-up (game::club::kCamera)
MUSIC = 47    # player.ef: the shooter's music (game::club::kMusic)

SHIP = "clubShip"          # carries tup; player._tup
SCORE_HOLDER = "clubGame"  # carries getscore; bullets find it by this name (game::club::kScoreHolder)
FIELD = (1000.0, 50.0, 0.0)  # the field's centre, in the world
CAMERA_BACK = 10.0         # the close-up camera stands this far in front of the field
ROW_Y = -3.0               # the ship's row
LIMIT_X = 8.0              # the two limits of the row
FLOOR_Y = -4.5             # "PlanecCG": where enemies end
SPAWN_Y = 5.0              # the spawn row
ENEMY_FALL = 2.0           # units per second: about 5 s from the spawn row to the floor

# The close-up camera's place (position, rotation) by index of player.checkCams: in front of the
# field, looking straight at it.
CHECK_CAMERAS = {CAMERA: ([FIELD[0], FIELD[1], FIELD[2] - CAMERA_BACK], [0, 0, 0])}

BUTTON = [0.25, 0.25, 0.35, 0.85]
# The panel's texts: name, rect, words; the score and health captions and their values.
READOUTS = [
    ("clubScoreCaption", (470, 20, 150, 40), "Score"),
    ("clubScore", (620, 20, 120, 40), "0"),          # tup.scoreText
    ("clubHealthCaption", (470, 64, 150, 40), "Health"),
    ("clubHealth", (620, 64, 120, 40), "100"),       # tup.healthText
]
# The panel's buttons: name, rect, label, the script it calls and how. Left and right are held
# (releasing stops the ship); fire repeats while held, one shot per cooldown. They keep clear of
# the column of the player's own buttons at the right edge and of the map button at the bottom
# left, which stays offered while the shooter plays.
BUTTONS = [
    ("clubLeft", (150, 590, 150, 100), "Left", SHIP, "tup", dict(handler="goleft", release="goStop")),
    ("clubRight", (320, 590, 150, 100), "Right", SHIP, "tup", dict(handler="goright", release="goStop")),
    ("clubFire", (950, 590, 160, 100), "Fire", SHIP, "tup", dict(handler="shootBullet", repeat=True)),
    ("clubExit", (20, 80, 130, 56), "Exit", "player", "player", dict(handler="ExitUIGame")),
]


def spawn_xs():
    """The spawn points' x along the spawn row, one for each entry of tup.emp, 2 units apart."""
    n = least("tup", "emp")
    return [2.0 * i - (n - 1) for i in range(n)]


def add_field(s, panel):
    """The shooter under the play panel `panel`: the field with the score holder, the ship and
    its row, the floor and the spawn points, then the panel's readouts, notice and buttons."""
    s.material("clubShip", [0.3, 0.8, 0.9])
    s.material("clubEnemy", [0.9, 0.3, 0.3])
    s.material("clubBullet", [1.0, 0.9, 0.3])
    s.material("clubEdge", [0.6, 0.6, 0.7])
    s.material("clubBack", [0.05, 0.05, 0.12])
    spawns = [f"clubSpawn{i}" for i in range(len(spawn_xs()))]

    field = s.add(obj("clubField", position=list(FIELD)), panel)
    # The score holder comes before the ship, so that the ship shows this frame's score.
    holder = s.add(obj(SCORE_HOLDER, comp("getscore", _tup=SHIP, auCrash="clubCrash")), field)
    s.add(obj("clubCrash", sound("clubCrash", 0.4)), holder)
    s.add(obj("clubBackdrop", comp("Renderer", shape="box", size=[32, 18, 0.1], materials=["clubBack"]),
              position=[0, 0, 3]), field)

    ship = s.add(obj(SHIP,
                     comp("Renderer", shape="box", size=[1.2, 0.5, 0.5], materials=["clubShip"]),
                     comp("BoxCollider", size=[1.2, 0.5, 0.5], trigger=True),
                     comp("RigidBody"),
                     comp("tup", prefabBull="bullet", bullmakePoss="clubMuzzle", gameover="clubGameOver",
                          prefafEn="enemy", emp=spawns, healthText="clubHealth", scoreText="clubScore",
                          _getscore=SCORE_HOLDER, auShoot="clubShoot", auDam="clubHurt"),
                     position=[0, ROW_Y, 0], rotation=[0, 180, 0]), field)
    s.add(obj("clubMuzzle", position=[0, 0.6, 0]), ship)
    s.add(obj("clubShoot", sound("clubShoot", 0.2)), ship)
    s.add(obj("clubHurt", sound("clubHurt", 0.5)), ship)

    # One object "lim" carries both limits, a collider at each end of the row.
    s.add(obj("lim",
              comp("BoxCollider", size=[0.4, 1.2, 1], center=[-LIMIT_X, 0, 0]),
              comp("BoxCollider", size=[0.4, 1.2, 1], center=[LIMIT_X, 0, 0]),
              position=[0, ROW_Y, 0]), field)
    for i, x in enumerate((-LIMIT_X, LIMIT_X)):
        s.add(obj(f"clubPost{i}", comp("Renderer", shape="box", size=[0.4, 1.2, 0.4], materials=["clubEdge"]),
                  position=[x, ROW_Y, 0]), field)
    s.add(obj("PlanecCG", comp("BoxCollider", size=[30, 0.2, 2]),
              comp("Renderer", shape="box", size=[2 * LIMIT_X, 0.05, 0.2], materials=["clubEdge"]),
              position=[0, FLOOR_Y, 0]), field)
    for name, x in zip(spawns, spawn_xs()):
        s.add(obj(name, position=[x, SPAWN_Y, 0]), field)

    for name, (x, y, w, h), words in READOUTS:
        s.add(obj(name, rect(x, y, w, h), text(words)), panel)
    # The end of a round: its score and the best so far ({score} and {best}, filled in by tup).
    s.add(obj("clubGameOver", rect(390, 260, 500, 160, color=[0.4, 0.05, 0.05, 0.9], notice=True),
              text(texts("club_round_over"), size=26), active=False), panel)
    for name, (x, y, w, h), label, target, script, binding in BUTTONS:
        s.add(obj(name, rect(x, y, w, h, color=BUTTON), text(label),
                  comp("Button", target=target, script=script, label=label, **binding)), panel)


def add_templates(s):
    """Bullets and enemies: copies made by the ship's controller at the top level of the scene."""
    s.template(obj("bullet",
                   comp("Renderer", shape="sphere", size=[0.25, 0.25, 0.25], materials=["clubBullet"]),
                   comp("SphereCollider", radius=0.15, trigger=True),
                   comp("RigidBody"),
                   comp("bullet")))
    s.template(obj("enemy",
                   comp("Renderer", shape="sphere", size=[0.8, 0.8, 0.8], materials=["clubEnemy"]),
                   comp("SphereCollider", radius=0.4, trigger=True),
                   comp("RigidBody", velocity=[0, -ENEMY_FALL, 0]),
                   comp("enmy"),
                   tag="enemy"))  # game::club::kEnemyTag
