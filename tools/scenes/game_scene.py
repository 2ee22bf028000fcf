# The game scene: the catalogue, saved data, the camera rig, the level loader, the main HUD and
# result screens, the shop, the starting-skin offer, the reward room, the death floor and the stage.
from house import *

def build(level_count):
    # ---------------- Game scene UI ----------------
    home = node("StartUI",[stretch(),group(1)],[
        node("ShopButton",[rt((0,1),(0,1),(120,-130),(150,150)),img("circle",WHITE,True),{"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":[call("#shop","Shop","Show")]},{"type":"UIButton"}],[
            node("Icon",[rt(size=(86,86)),img("star",PINK)]),
            node("NewMark",[rt((1,1),(1,1),(-18,-18),(48,48)),img("circle",RED)],id_="shopNoti",active=False)],id_="shopButton"),
        node("CoinPill",[rt((1,1),(1,1),(-200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.45])],[
            node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
            node("Coin",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0)],id_="txtCoin")]),
        node("LevelBar",[rt((0.5,1),(0.5,1),(0,-330),(700,56)),img("pill",[1,1,1,0.55]),{"type":"UIProgress","fill":"#levelFill"}],[
            node("Fill",[rt((0,0),(1,1),(0,0),(-16,-16)),img("pill",TEAL,fillMethod="Horizontal",fillAmount=0)],id_="levelFill"),
            node("CurrentBadge",[rt((0,0.5),(0,0.5),(0,0),(140,140)),img("circle",YELLOW)],[
                node("Current",[stretch(),txt("1",70,DARK,outline=0)],id_="txtLevelCurrent")]),
            node("NextBadge",[rt((1,0.5),(1,0.5),(0,0),(140,140)),img("circle",WHITE)],[
                node("Next",[stretch(),txt("2",70,DARK,outline=0)],id_="txtLevelNext")])],id_="levelBar"),
        node("TapToStart",[rt((0.5,0),(0.5,0),(0,400),(1000,200)),{"type":"UIPulse"}],[
            node("Hand",[rt((0.5,1),(0.5,1),(0,40),(120,120)),img("play",WHITE)]),
            label("Label","TAP TO START",rt((0,0),(1,1),(0,-40),(0,-80)),96)],id_="tapToStart",active=False),
    ],id_="startUI")
    ingame = node("InGameUI",[stretch(),group(0)],[],id_="inGameUI")
    banner = node("SeasonBanner",[stretch(),group(0)],[
        node("Pill",[rt((0.5,0.64),(0.5,0.64),(0,0),(860,230)),img("pill",PINK)],[
            node("Text",[stretch(),txt("Season 1",120,WHITE,outline=6)],id_="txtDayN")])],id_="dayN",active=False)
    blood = node("BloodAlert",[stretch(),img("gradient_v",[0.9,0.08,0.15,0.45])],id_="bloodAlert",active=False)
    result_cover = node("ResultCover",[stretch(),img("white",[0,0,0,0])],id_="resultCover")
    result_label = node("ResultLabel",[stretch()],[
        node("Win",[rt((0.5,0.76),(0.5,0.76),(0,0),(1000,220)),group(0,False)],[
            node("Text",[stretch(),txt("LEVEL COMPLETE",118,YELLOW,outline=8)])],id_="resultWin"),
        node("Fail",[rt((0.5,0.76),(0.5,0.76),(0,0),(1000,220)),group(0,False)],[
            node("Text",[stretch(),txt("ELIMINATED",130,RED,outline=8)])],id_="resultFail"),
        node("LevelName",[rt((0.5,0.76),(0.5,0.76),(0,-150),(1000,100)),txt("",64,WHITE)],id_="txtLevelName")],id_="resultLabel",active=False)
    result_buttons = node("ResultButtons",[stretch(),group(0)],[
        button("Next","btnNext",rt((0.5,0),(0.5,0),(0,560),(640,180)),YELLOW,"NEXT",[call("#stage","StageController","Next")],DARK,80),
        button("Replay","btnReplay",rt((0.5,0),(0.5,0),(0,560),(640,180)),YELLOW,"REPLAY",[call("#stage","StageController","Restart")],DARK,80),
        button("NextByAds","btnNextByAds",rt((0.5,0),(0.5,0),(0,340),(640,150)),TEAL,"SKIP LEVEL",[call("#stage","StageController","OnLevelSkip")],WHITE,64,icon="video"),
    ],id_="resultButtons")
    stars=[button("Star%d"%(i+1),"star%d"%(i+1),rt((0.5,0.5),(0.5,0.5),((i-2)*150,-40),(130,130)),YELLOW,"",[call("#rateUI","UIRateUs","OnStarChosen",i+1)],sprite="star") for i in range(5)]
    for s in stars: s["children"]=[]
    rate = node("RateUs",[stretch(),group(0,False),{"type":"UIRateUs","canvas":"#rateUI","content":"#rateContent","txtSay":"#txtSay","stars":["#star%d"%(i+1) for i in range(5)]}],[
        node("Dim",[stretch(),img("white",[0,0,0,0.6],True)]),
        node("Content",[rt((0.5,0.5),(0.5,0.5),(0,0),(920,640)),img("rounded",WHITE,True)],[
            node("Title",[rt((0.5,1),(0.5,1),(0,-120),(820,180)),txt("Enjoying the game?\nRate us!",64,DARK,outline=0)],id_="txtSay"),
            node("Stars",[rt((0.5,0.5),(0.5,0.5),(0,-60),(800,160))],stars)],id_="rateContent")],id_="rateUI",active=False)
    cover = node("Cover",[stretch(),img("white",[0.24,0.2,0.3,1],True)],id_="cover")
    touch = node("TouchSurface",[stretch(),img("white",[0,0,0,0],True),{"type":"TouchController"}],id_="touchSurface",active=False)
    # A world effect: the HUD moves it in front of the game camera when it plays.
    victory = node("Victory",[{"type":"ParticleSystem","preset":"confetti","loop":False,"playOnAwake":False}],id_="eVictory")
    gameui = node("GameUI",canvas(0)+[{"type":"GameUIController","canvasScalers":["#gameUI","#shop","#skinOptionsUI","#uiReward"],
      "cover":"#cover","dayN":"#dayN","txtDayN":"#txtDayN","bloodAlert":"#bloodAlert","rateUI":"#rateUI",
      "tapToStart":"#tapToStart","shopNoti":"#shopNoti","startUI":"#startUI","levelFillProgress":"#levelBar",
      "txtLevelCurrent":"#txtLevelCurrent","txtLevelNext":"#txtLevelNext","txtCoin":"#txtCoin","inGameUI":"#inGameUI",
      "resultCover":"#resultCover","resultLabel":"#resultLabel","resultButtons":"#resultButtons","btnNext":"#btnNext",
      "btnNextByAds":"#btnNextByAds","btnReplay":"#btnReplay","resultWin":"#resultWin","resultFail":"#resultFail",
      "txtLevelName":"#txtLevelName","eVictory":"#eVictory","touchSurface":"#touchSurface"}],
      [touch,home,ingame,banner,blood,result_cover,result_label,result_buttons,rate,cover,victory],id_="gameUI")

    # ---------------- reward room ----------------
    reward_ui = node("UI",canvas(1)+[{"type":"UIRewardRoom","txtTotal":"#txtTotal","txtEarn":"#txtEarn","txtEarnX":"#txtEarnX","canvas":"#rewardButtons"}],[
        # The card reaches down to the same share of every screen, as the view of the chest
        # does, so the chest shows just below it on any aspect and the card still hides the
        # result title under it; the title and the earnings keep to the card's middle.
        node("Card",[rt((0,0.6),(1,1),(0,30),(-40,60)),img("rounded",[0.22,0.17,0.32,1])]),
        node("CoinPill",[rt((1,1),(1,1),(-200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.45])],[
            node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
            node("Total",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0)],id_="txtTotal")]),
        label("Title","REWARD",rt((0.5,0.8),(0.5,0.8),(0,54),(900,140)),110,YELLOW,outline=8),
        node("EarnRow",[rt((0.5,0.8),(0.5,0.8),(0,-116),(700,170))],[
            node("CoinIcon",[rt((0,0.5),(0,0.5),(120,0),(140,140)),img("coin")]),
            node("Earn",[rt((0,0),(1,1),(90,0),(-180,0)),txt("0",150,WHITE,"MiddleCenter",outline=8)],id_="txtEarn")]),
        node("Buttons",[stretch(),group(0)],[
            button("EarnX","btnEarnX",rt((0.5,0),(0.5,0),(0,560),(720,190)),GREEN,"",[call("#stage","StageController","WatchAdsEarnX")],WHITE,80,icon="video",
                   extra=[]),
            button("Take","btnTake",rt((0.5,0),(0.5,0),(0,340),(520,120)),[1,1,1,0.2],"NO, THANKS",[call("#stage","StageController","Next")],WHITE,56)],id_="rewardButtons")],id_="uiReward")
    # put x5 text into the EarnX button label: "x5  2000" using txtEarnX
    reward_ui["children"][4]["children"][0]["children"][1]=node("Label",[rt((0,0),(1,1),(50,0),(-100,0)),txt("0",80,WHITE)],id_="txtEarnX")
    reward_ui["children"][4]["children"][0]["children"].append(node("X5",[rt((1,1),(1,1),(-10,10),(150,90)),img("pill",PINK)],[node("T",[stretch(),txt("x5",56,WHITE,outline=0)])]))
    room = {"name":"RewardRoom","id":"rewardRoom","active":False,"position":[0,-100,0],
      "components":[{"type":"RewardRoom","banknote":"Props/Banknote","moneyOut":"#moneyOut","cam":"#rewardCam","ui":"#uiReward"}],
      "children":[box("Floor",(0,-1.5,0),(30,3,30),"Floor",solid=True),box("Pedestal",(0,0.4,4),(4,0.8,4),"Pink",shadow=True,solid=True),
        box("Chest",(0,1.3,4),(2,1,1.4),"Yellow",solid=True),box("BackWall",(0,5,12),(30,12,1),"Dark",solid=True),
        {"name":"MoneyOut","id":"moneyOut","position":[0,9,3]},{"name":"Cam","id":"rewardCam","position":[0,6,-9],"euler":[22,0,0]},reward_ui]}
    # The death floor's camera looks down steeply enough that the floor's far edge stays above the
    # top of every phone's screen: the loss screen stands on floor alone, with no horizon to cut
    # through its title.
    death = {"name":"DeathGround","id":"deathGround","active":False,"position":[0,-200,0],"components":[{"type":"DeathGround","camPlaceholder":"#deathCam","groundMesh":"#deathFloor","backgroundSpeed":[0,2]}],
      "children":[box("Floor",(0,-0.5,0),(40,1,40),"DeathFloor",id_="deathFloor"),{"name":"Cam","id":"deathCam","position":[0,7,-10],"euler":[50,0,0]}]}

    def make_catalogue():
        items=[(0,0,0,0),(1,0,500,0),(2,1,2,0),(3,2,5,0),(4,0,1000,2),(5,1,3,3),(6,2,10,0),(7,0,1500,4),
              (8,1,4,5),(9,2,15,0),(10,0,2500,6),(11,2,20,0)]
        names=["Teal Tracksuit","Pink Guard","Striped Shirt","Denim Runner","Golden Jacket","Camo Scout","Red Hoodie",
               "Panda Suit","Ninja Wrap","Astronaut","Royal Robe","Skeleton Suit"]
        skins=[{"ID":i,"Type":0,"AvatarSprite":"skin_%02d"%i,"UnlockBy":u,"ValueInCoin":0,"LevelLimit":l,"UCTotal":t,"UCDesc":n}
               for (i,u,t,l),n in zip(items,names)]
        hitems=[(0,0,0,0),(1,0,300,0),(2,1,1,0),(3,2,4,0),(4,0,800,2),(5,1,2,3),(6,2,8,0),(7,0,2000,5)]
        hnames=["No Headset","Cat Ears","Bunny Ears","Party Hat","Crown","Headphones","Viking Helmet","Halo"]
        heads=[{"ID":i,"Type":1,"AvatarSprite":"headset_%02d"%i,"UnlockBy":u,"ValueInCoin":0,"LevelLimit":l,"UCTotal":t,"UCDesc":n}
               for (i,u,t,l),n in zip(hitems,hnames)]
        return {"name":"Catalogue","components":[{"type":"AssetController",
          "ListSkinSprites":["skin_%02d"%i for i in range(12)],"ListHeadsetSprites":["headset_%02d"%i for i in range(8)],
          "ListSkinItemData":skins,"ListHeadsetItemData":heads}]}

    # ---------------- shop and starting-skin offer ----------------
    # Both screens leave the middle of the screen open: their preview models stand in front of the
    # game camera (children of it), so they show through wherever the UI draws nothing.
    CARD=[0.30,0.25,0.40,1]
    def card_button(name,id_,color,icon,textId,textColor):
        kids=[node("Label",[rt((0,0),(1,1),(30,0),(-70,0)),txt("0",46,textColor,outline=0)],id_=textId)] if textId else \
             [node("Label",[stretch(),txt("USE",50,textColor,outline=0)])]
        if icon: kids.insert(0,node("Icon",[rt((0,0.5),(0,0.5),(50,0),(64,64)),img(icon,textColor if icon!="coin" else WHITE)]))
        return node(name,[rt((0.5,0),(0.5,0),(0,62),(250,92)),img("pill",color,True),group(1),{"type":"Button","pressedScale":0.95,"pressedColor":WHITE}],kids,id_=id_)
    shop_card=node("CardTemplate",[rt(size=(300,330)),img("rounded",CARD,True),{"type":"Button","pressedScale":0.97,"pressedColor":WHITE},
        {"type":"ShopItem","avatar":"#cardAvatar","btnWatchAds":"#cardVideo","btnUse":"#cardUse","select":"#cardSelect","txtUC":"#cardUC",
         "btnPurchase":"#cardBuy","btnPurchaseCanvasGroup":"#cardBuy","txtCost":"#cardCost","txtUnlockAtLevel":"#cardLevel","txtName":"#cardName","shop":"#shop"}],[
        node("Select",[stretch(),img("rounded",YELLOW)],[node("Inner",[rt((0,0),(1,1),(0,0),(-20,-20)),img("rounded",CARD)])],id_="cardSelect",active=False),
        node("Avatar",[rt((0.5,1),(0.5,1),(0,-95),(130,130)),img("circle")],id_="cardAvatar"),
        node("Name",[rt((0.5,1),(0.5,1),(0,-186),(290,46)),txt("",34,WHITE,outline=0)],id_="cardName"),
        node("UnlockAtLevel",[rt((0.5,0),(0.5,0),(0,62),(280,110)),txt("",38,WHITE,outline=0,lineSpacing=0.9)],id_="cardLevel",active=False),
        card_button("Buy","cardBuy",YELLOW,"coin","cardCost",DARK),
        card_button("Video","cardVideo",GREEN,"video","cardUC",WHITE),
        card_button("Use","cardUse",TEAL,None,None,WHITE)],id_="shopCard",active=False)
    def shop_page(i):
        return node("Page%d"%i,[rt((0,0),(1,1),(0,-80),(0,-160)),img("white",[0,0,0,0],True),{"type":"Mask","showMaskGraphic":False},
                                {"type":"ScrollRect","content":"#shopGrid%d"%i,"horizontal":True,"vertical":False}],[
            node("Grid",[rt((0,0),(0,1),(0,0),(0,0),(0,0.5)),{"type":"GridLayout","cellSize":[300,330],"spacing":[24,24],
                "paddingLeft":30,"paddingRight":30,"paddingTop":20,"paddingBottom":20,"constraint":2,"constraintCount":2,"fitContent":True}],id_="shopGrid%d"%i)],
            id_="shopPage%d"%i,active=(i==0))
    def shop_tab(i,text,x):
        return node("Tab%d"%i,[rt((0.5,1),(0.5,1),(x,-80),(440,120)),img("pill",PINK if i else TEAL,True),group(1),
            {"type":"Button","pressedScale":0.95,"pressedColor":WHITE,"onClick":[call("#shop","Shop","OnTabSelect",i)]},{"type":"UIButton"}],
            [node("Label",[stretch(),txt(text,60,WHITE)])],id_="shopTab%d"%i)
    shop_ui = node("ShopUI",canvas(2)+[{"type":"Shop","itemTemplate":"#shopCard","canvasGroup":"#shopScreen",
        "grids":["#shopGrid0","#shopGrid1"],"scrolls":["#shopPage0","#shopPage1"],"tabCanvasGroups":["#shopTab0","#shopTab1"],
        "tabContents":["#shopPage0","#shopPage1"],"manequine":"#shopPreview","previewStand":"#shopPreviewStand","eConfetti":"#shopConfetti","txtCoin":"#shopTxtCoin","sfxNewAsset":"win"}],[node("Screen",[stretch(),group(0,False)],[
        node("Blocker",[stretch(),img("gradient_v",[0.24,0.2,0.3,0.35],True)]),
        # The open middle between the top bar and the panel, taller on a taller phone; the preview
        # stands in it, as large as it fits.
        node("PreviewGap",[rt((0,0),(1,1),(0,235),(0,-1330))],[node("Stand",[rt((0,0),(1,1),(0,0),(-480,-50))],id_="shopPreviewStand")]),
        node("TopBar",[rt((0,1),(1,1),(0,0),(0,430),(0.5,1)),img("white",[0.24,0.2,0.3,1])],[
            label("Title","SHOP",rt((0.5,0),(0.5,0),(0,110),(600,170)),120,YELLOW,outline=8),
            # The shop writes no coin label of its own: its pill shows the home screen's counter,
            # which counts up and down with every purchase.
            node("CoinPill",[rt((0,1),(0,1),(200,-130),(330,110)),img("pill",[0.16,0.12,0.22,0.6])],[
                node("CoinIcon",[rt((0,0.5),(0,0.5),(58,0),(90,90)),img("coin")]),
                node("Coin",[rt((0,0),(1,1),(40,0),(-110,0)),txt("0",64,WHITE,"MiddleRight",outline=0),
                    {"type":"TextMirror","source":"#txtCoin"}],id_="shopTxtCoin")]),
            node("ShopClose",[rt((1,1),(1,1),(-120,-130),(140,140)),img("circle",RED,True),
                {"type":"Button","pressedScale":0.92,"pressedColor":WHITE,"onClick":[call("#shop","Shop","Hide")]},{"type":"UIButton"}],
                [node("Icon",[rt(size=(70,70)),img("cross",WHITE)])],id_="shopClose")]),
        node("Panel",[rt((0,0),(1,0),(0,0),(0,900),(0.5,0)),img("rounded",[0.24,0.2,0.3,1],True)],[
            shop_tab(0,"HEADSETS",-235),shop_tab(1,"SKINS",235),shop_page(0),shop_page(1)],id_="shopPanel"),
        shop_card],id_="shopScreen",active=False)],id_="shop")
    # A slot is where its model stands (SkinOptions keeps the model filling it); its tag sits
    # below, clear of the feet, and takes taps for the slot too.
    SLOT=(300,640)
    def offer_slot(i):
        return node("Slot%d"%i,[rt((0.5,0.47),(0.5,0.47),((i-1)*340,0),SLOT),img("white",[0,0,0,0],True),
            {"type":"Button","pressedScale":1,"pressedColor":WHITE,"onClick":[call("#skinOptions","SkinOptions","OnOptionSelected",i)]}],
            [node("Tag",[rt((0.5,0),(0.5,0),(0,-68),(240,84)),img("pill",[0.16,0.12,0.22,0.7],True)],
                [node("Icon",[rt(size=(60,60)),img("video" if i else "check",GREEN if i else YELLOW)])])],id_="offerSlot%d"%i)
    # The frame takes its slot's place; what it draws wraps the model and the tag. The model shows
    # through it: the UI draws over the 3D, so the frame is a rim with only a faint wash inside.
    def rim(name,amin,amax,size):
        return node(name,[rt(amin,amax,(0,0),size),img("pill",YELLOW)])
    offer_frame=node("Frame",[rt((0.5,0.47),(0.5,0.47),(0,0),SLOT)],[
        node("Wash",[rt((0,0),(1,1),(0,-56),(32,144)),img("rounded",[1,0.8,0.27,0.14])],[
            rim("Top",(0,1),(1,1),(0,14)),rim("Bottom",(0,0),(1,0),(0,14)),
            rim("Left",(0,0),(0,1),(14,0)),rim("Right",(1,0),(1,1),(14,0))])],id_="offerFrame",active=False)
    offer_ui = node("SkinOptionsUI",canvas(3),[
        node("Offer",[stretch(),{"type":"SkinOptions","options":["#offerSlot0","#offerSlot1","#offerSlot2"],"selected":"#offerFrame",
            "clacs":["#offerModel0","#offerModel1","#offerModel2"]}],[
            node("Band",[rt((0,1),(1,1),(0,0),(0,460),(0.5,1)),img("white",[0.24,0.2,0.3,1],True)]),
            node("Fade",[rt((0,1),(1,1),(0,-460),(0,200),(0.5,1)),img("gradient_v",[0.24,0.2,0.3,0.97])]),
            label("Title","PICK YOUR LOOK",rt((0.5,1),(0.5,1),(0,-250),(1000,150)),96,YELLOW,outline=8),
            offer_frame,
            offer_slot(0),offer_slot(1),offer_slot(2),
            button("Confirm","offerConfirm",rt((0.5,0),(0.5,0),(0,260),(640,170)),YELLOW,"START",[call("#skinOptions","SkinOptions","OnButtonSelect")],DARK,80)],
            id_="skinOptions",active=False)],id_="skinOptionsUI")
    # Previews stand 5 m in front of the game camera, turned to face it. Where they show and how
    # large is the screens' business: each frame they are stood in their slots (the offer's) or
    # the shop's stand, so these placements only hold until the first frame.
    def preview(name,id_,pos,scale=1.0,kids=None):
        return {"name":name,"id":id_,"active":False,"position":list(pos),"euler":[0,180,0],"scale":[scale]*3,
                "components":[{"type":"CharacterModel","skin":0,"headset":0,"number":-1}],"children":kids or []}
    previews=[preview("ShopPreview","shopPreview",(0,-0.15,5),0.85,[{"name":"Confetti","id":"shopConfetti","position":[0,0.6,0.4],
                "components":[{"type":"ParticleSystem","preset":"confetti","loop":False,"playOnAwake":False,
                               "startSpeed":[3,5.5],"startSize":[0.06,0.11],"startLifetime":[1.6,2.4]}]}])]+\
             [preview("OfferModel%d"%i,"offerModel%d"%i,((i-1)*0.98,-1.35,5),0.95) for i in range(3)]
    catalogue=make_catalogue()
    game={"objects":[catalogue,
      {"name":"Data","components":[{"type":"DataController"}]},
      {"name":"CameraRig","id":"rig","position":[0,10,-17],"euler":[24,0,0],
       "components":[{"type":"TransformFollow","Stickiness":0.2},{"type":"CameraController","followScript":"#rig","GameCamera":"#gameCamera","UICamera":"#uiCamera","Tail":"#tail"}],
       "children":[{"name":"GameCamera","id":"gameCamera","components":[{"type":"Camera","fieldOfView":55,"keepWidthBelowAspect":0.5625}],"children":previews},{"name":"UICamera","id":"uiCamera"},{"name":"Tail","id":"tail","position":[0,0,-2]}]},
      {"name":"Levels","components":[{"type":"LevelController"}]},
      gameui, shop_ui, offer_ui, room, death,
      {"name":"Stage","id":"stage","components":[{"type":"StageController","levelLimit":level_count,"useSavedLevel":True,"noStartScreen":False,
         "noSkinOptions":False,"dontShowNewDay":False,"sfxWin":"win","deathGround":"#deathGround","rewardRoom":"#rewardRoom",
         "uiReward":"#uiReward","skinOptions":"#skinOptions","numTotalGoals":1}]}]}
    return game

