# Red light, green light with candy: the doll's course again, strewn with giant wrapped sweets and
# (from the first season on) bombs. The home screen's tap starts the race and the game scene's
# touch surface steers; the display only shows the lights, the clock, the hint and the stick the
# level lends the surface.
from house import *
import kit
import doll_course

# A giant sweet lying across a lane: solid, tagged "Obstacle" like a crate (it hides nobody from
# this doll), its model filling the box its scale gives. The middle lane stays clear of them; only
# the bombs may lie there.
def sweet(name, x, z, colour, w=2.4, h=1.4, d=1.4):
    return {"name":name,"tag":"Obstacle","position":[x,h/2,z],"scale":[w,h,d],
            "components":[{"type":"WrappedCandyModel","colour":colour},{"type":"BoxCollider"}]}

def lollipop(name, x, z, colour, height):
    return {"name":name,"position":[x,0,z],"euler":[0,180,0],"components":[{"type":"LollipopModel","height":height,"colour":colour}]}

# The bombs' floor: a ground item takes a spot 20 m either side of it and 5 to 100 m ahead, so at
# half scale they fall between the walls from just past the start line to the finish. The copy
# draws its bomb and its trigger twice as large, which the half scale brings back to the prop's size.
def bomb_ground():
    return {"name":"BombGround","id":"bombGround","position":[0,0,2],"scale":[0.5,0.5,0.5],"components":[{"type":"Ground"}]}
BOMB={"prefab":"Props/Bomb","name":"Bomb","id":"bombTemplate","active":False,"overrides":[
    {"path":"Model","component":"GroundBombModel","fields":{"radius":0.6}},
    {"component":"SphereCollider","fields":{"radius":0.8,"center":[0,0.6,0]}},
    # The puff of smoke is the blast's: a bomb laid on the field lies still.
    {"path":"Boom","component":"ParticleSystem","fields":{"playOnAwake":False}}]}

def candy_hud(n):
    # The signs and the bar come from the light cycle's template: they are named by path.
    lights="Level_%d/HUD/Lights/"%n
    return node("HUD",canvas(1)+[{"type":"UIRedLightCandy","progress":lights+"LightBar","greenLight":lights+"Go","redLight":lights+"Stop",
        "tut":"#hintHold","animClockBlinkin":"#txtClock","canvasScalers":["#hud"],"canvas":"#hud","txtClock":"#txtClock",
        "joystick":"#candyStick","theGame":"#level"}],[
        # It only draws: the game scene's touch surface under the display takes the touches.
        node("Stick",[stretch(),group(1,False),{"type":"FloatingJoystick","radius":120}],id_="candyStick"),
        kit.lights(),
        kit.clock("txtClock"),
        kit.hint("HintHold","hintHold","HOLD TO RUN","drag round the bombs!")],id_="hud")

def field(n, name, sky, accent, tune):
    f=tune["finish"]
    sweets=[sweet("Sweet%d"%k,x,z,c) for k,(x,z,c) in enumerate(tune["sweets"])]
    pops=[lollipop("Lollipop%d"%k,x,f+z,c,h) for k,(x,z,c,h) in enumerate([(-7,6,0,4.5),(7,4,1,4),(-4,18,2,5),(4,20,3,5.5)])]
    props,crowd,guards=doll_course.field(tune,accent,sweets,pops+[bomb_ground()])
    t={"name":"Level_%d"%n,"id":"level","components":[{"type":"RedLightGreenLightCandy","IsNewSeason":False,"GameType":0,
        "skybox":sky,"LevelName":name,"GameTitle":name,"GameField":"#field","eConfetti":"#confetti",
        "duration":tune["duration"],"camInitPlaceholder":"#camInit","camStartPlaceholder":"#camStart",
        "listAICharacters":crowd,"listGuards":guards,"playerCharacter":"#player","redLight":"#hud","doll":"#doll",
        "redTimeRange":tune["red"],"greenTimeRange":tune["green"],"sfxCounting":"candy_song",
        "bombsCountRange":tune["bombs"],"bombsCountMax":tune["bombsMax"],"bombTemplate":"#bombTemplate","ground":"#bombGround"}],
       "children":[{"name":"GameField","id":"field","children":props}]+doll_course.cameras()+[
           node("Templates",[],doll_course.shots()+[BOMB]), candy_hud(n)]}
    return t

# (title, sky, accent, tuning)
# The clock keeps the template's seconds at every season; the saved season count shortens the red
# lights (down to half from season 10) and multiplies the bombs (none in season 0). A 50 m field is
# some 17 s of running; with its stops a good player needs about 30 s in season 0, whose red lights
# are long, and less later, when the bombs take some weaving round.
TUNING=[]
TUNING.append(("Sweet Dash","sky_day","Pink",{"finish":50,"duration":52,"crowd":20,"turn":{"min":0.7,"max":1.0},
      "red":{"min":2,"max":3.5},"green":{"min":3,"max":5},"bombs":{"Min":4,"Max":6},"bombsMax":14,
      "sweets":[(-6,18,0),(6,27,1),(-3,38,2)]}))
TUNING.append(("Sugar Rush","sky_dusk","Teal",{"finish":50,"duration":48,"crowd":26,"turn":{"min":0.55,"max":0.85},
      "red":{"min":2.5,"max":4},"green":{"min":2.5,"max":4.5},"bombs":{"Min":6,"Max":9},"bombsMax":20,
      "sweets":[(-7,12,3),(3,17,4),(-3,25,0),(7,32,2),(-6,40,1)]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [field(first+k,*t) for k,t in enumerate(TUNING)]
