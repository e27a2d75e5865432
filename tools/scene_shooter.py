"""The club screen's game: the shooter's field under the play panel objs[24], its on-screen
controls, and the bullet and enemy templates.

Called by make_scenes.py where the props are made, with the scene, its helpers and the name of
the play panel (player.objs[24]). The field stands far from the town, where no world camera
reaches; the club screen's close-up camera (player.checkCams[9]) looks at it.

The field is an upright plane seen from the front: the ship moves left and right along the row
at its bottom, bullets fly up (+y), enemies fall from the spawn row at its top. The ship is
turned half round, so that its own x axis (goleft: +1) points to the left of the view.
"""

SHIP = "clubShip"          # carries tup; player._tup
FIELD = (1000.0, 50.0, 0.0)  # the field's centre, in the world
CAMERA_BACK = 10.0         # the close-up camera stands this far in front of the field
ROW_Y = -3.0               # the ship's row
LIMIT_X = 8.0              # the two limits of the row
FLOOR_Y = -4.5             # "PlanecCG": where enemies end
SPAWN_Y = 5.0              # the spawn row
SPAWN_XS = [-7.0 + 2.0 * i for i in range(8)]  # tup.emp[0..7]
ENEMY_FALL = 2.0           # units per second: about 5 s from the spawn row to the floor

BUTTON = [0.25, 0.25, 0.35, 0.85]


def add_shooter(s, obj, comp, rect, text, sound, panel):
    s.material("clubShip", [0.3, 0.8, 0.9])
    s.material("clubEnemy", [0.9, 0.3, 0.3])
    s.material("clubBullet", [1.0, 0.9, 0.3])
    s.material("clubEdge", [0.6, 0.6, 0.7])
    s.material("clubBack", [0.05, 0.05, 0.12])

    root = s.find(panel)
    field = s.add(obj("clubField", position=list(FIELD)), root)
    # The score holder comes before the ship, so that the ship shows this frame's score.
    holder = s.add(obj("clubGame", comp("getscore", _tup=SHIP, auCrash="clubCrash")), field)
    s.add(obj("clubCrash", sound("clubCrash", 0.4)), holder)
    s.add(obj("clubBackdrop", comp("Renderer", shape="box", size=[32, 18, 0.1], materials=["clubBack"]),
              position=[0, 0, 3]), field)

    ship = s.add(obj(SHIP,
                     comp("Renderer", shape="box", size=[1.2, 0.5, 0.5], materials=["clubShip"]),
                     comp("BoxCollider", size=[1.2, 0.5, 0.5], trigger=True),
                     comp("RigidBody"),
                     comp("tup", prefabBull="bullet", bullmakePoss="clubMuzzle", gameover="clubGameOver",
                          prefafEn="enemy", emp=[f"clubSpawn{i}" for i in range(len(SPAWN_XS))],
                          healthText="clubHealth", scoreText="clubScore", _getscore="clubGame",
                          auShoot="clubShoot", auDam="clubHurt"),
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
    for i, x in enumerate(SPAWN_XS):
        s.add(obj(f"clubSpawn{i}", position=[x, SPAWN_Y, 0]), field)

    # The panel's controls: the score and health, the game-over notice, the buttons. Left and
    # right are held (releasing stops the ship); fire repeats while held, one shot per cooldown.
    # They keep clear of the column of the player's own buttons at the right edge.
    s.add(obj("clubScoreCaption", rect(470, 20, 150, 40), text("Score")), root)
    s.add(obj("clubScore", rect(620, 20, 120, 40), text("0")), root)
    s.add(obj("clubHealthCaption", rect(470, 64, 150, 40), text("Health")), root)
    s.add(obj("clubHealth", rect(620, 64, 120, 40), text("100")), root)
    s.add(obj("clubGameOver", rect(440, 280, 400, 120, color=[0.4, 0.05, 0.05, 0.9]), text("Game over", size=40),
              active=False), root)
    buttons = [
        ("clubLeft", (60, 590, 150, 100), "Left", dict(handler="goleft", release="goStop")),
        ("clubRight", (230, 590, 150, 100), "Right", dict(handler="goright", release="goStop")),
        ("clubFire", (950, 590, 160, 100), "Fire", dict(handler="shootBullet", repeat=True)),
    ]
    for name, (x, y, w, h), label, binding in buttons:
        s.add(obj(name, rect(x, y, w, h, color=BUTTON), text(label),
                  comp("Button", target=SHIP, script="tup", label=label, **binding)), root)
    s.add(obj("clubExit", rect(20, 80, 130, 56, color=BUTTON), text("Exit"),
              comp("Button", target="player", script="player", handler="ExitUIGame", label="Exit")), root)

    # Bullets and enemies: copies made by the ship's controller at the top level of the scene.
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
                   tag="enemy"))

    # The club screen's close-up looks at the field; the screen's game has its own music.
    cam = s.find("checkCam9")
    cam["position"] = [FIELD[0], FIELD[1], FIELD[2] - CAMERA_BACK]
    cam["rotation"] = [0, 0, 0]
    music = s.component("ef47", "AudioSource")
    music.update(kind="music", loop=True, length=60.0)
